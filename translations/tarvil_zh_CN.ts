<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>THelpWindow</name>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open a file (or drop one onto the window)</source>
        <translation>打开文件（也可以拖放到窗口上）</translation>
    </message>
    <message>
        <source>Arrows, Page Up, Page Down</source>
        <translation>方向键、Page Up、Page Down</translation>
    </message>
    <message>
        <source>Move the caret; with Shift, select</source>
        <translation>移动光标；按住 Shift 则选择</translation>
    </message>
    <message>
        <source>Home, End, Ctrl+Home, Ctrl+End</source>
        <translation>Home、End、Ctrl+Home、Ctrl+End</translation>
    </message>
    <message>
        <source>To the start or end of the row, or of the listing</source>
        <translation>到行或列表的开头、末尾</translation>
    </message>
    <message>
        <source>Ctrl+A, Ctrl+C</source>
        <translation>Ctrl+A、Ctrl+C</translation>
    </message>
    <message>
        <source>Select all; copy the selection as text</source>
        <translation>全选；将所选内容复制为文本</translation>
    </message>
    <message>
        <source>Double-click</source>
        <translation>双击</translation>
    </message>
    <message>
        <source>Select a byte&apos;s digits, the offset or a character</source>
        <translation>选择字节的数字、偏移量或字符</translation>
    </message>
    <message>
        <source>Menu key, Shift+F10</source>
        <translation>菜单键、Shift+F10</translation>
    </message>
    <message>
        <source>The context menu at the caret: Copy as Hex, Copy Offset</source>
        <translation>光标处的上下文菜单：复制为十六进制、复制偏移量</translation>
    </message>
    <message>
        <source>Ctrl+F, F3, Shift+F3</source>
        <translation>Ctrl+F、F3、Shift+F3</translation>
    </message>
    <message>
        <source>Find text or hex bytes; the next or previous match</source>
        <translation>查找文本或十六进制字节；下一个或上一个匹配项</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>Go to an offset (6699, 0x1A2B or $1A2B)</source>
        <translation>转到偏移量（6699、0x1A2B 或 $1A2B）</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Stop a search; close the find bar</source>
        <translation>停止查找；关闭查找栏</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>This help</source>
        <translation>本帮助</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>tarvil::ListingClipboard</name>
    <message>
        <source>The selection has %1 rows, about %2 MiB of text. A program that pastes it waits until Tarvil has made the text, and Tarvil does not respond meanwhile: about a second for every million rows.

Copy it anyway?</source>
        <translation>所选内容有 %1 行，约 %2 MiB 文本。粘贴它的程序会等到 Tarvil 生成完文本，在此期间 Tarvil 不会响应：每一百万行约需一秒。

仍要复制吗？</translation>
    </message>
    <message>
        <source>The selection holds %1 bytes; Copy as Hex copies at most %2.</source>
        <translation>所选内容有 %1 字节；“复制为十六进制”最多复制 %2 字节。</translation>
    </message>
</context>
<context>
    <name>tarvil::ListingFont</name>
    <message>
        <source>%1 is missing: the system&apos;s fixed-pitch font (%2) stands in</source>
        <translation>缺少 %1：改用系统的等宽字体 (%2)</translation>
    </message>
</context>
<context>
    <name>tarvil::SearchController</name>
    <message>
        <source>Stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>未找到</translation>
    </message>
    <message>
        <source>Continued from the start</source>
        <translation>已从开头继续查找</translation>
    </message>
    <message>
        <source>Continued from the end</source>
        <translation>已从末尾继续查找</translation>
    </message>
    <message>
        <source>Too long: %1 at most</source>
        <translation>太长：最多 %1</translation>
    </message>
    <message>
        <source>Found as %1</source>
        <translation>以 %1 找到</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
</context>
<context>
    <name>tarvil::TAboutBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>tarvil::TApplication</name>
    <message>
        <source>An unexpected error occurred</source>
        <translation>发生了意外错误</translation>
    </message>
</context>
<context>
    <name>tarvil::TFindBar</name>
    <message>
        <source>Find:</source>
        <translation>查找：</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>Hex bytes</source>
        <translation>十六进制字节</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>区分大小写</translation>
    </message>
    <message>
        <source>Find Previous (Shift+F3)</source>
        <translation>查找上一个 (Shift+F3)</translation>
    </message>
    <message>
        <source>Find Next (F3)</source>
        <translation>查找下一个 (F3)</translation>
    </message>
    <message>
        <source>Esc stops</source>
        <translation>按 Esc 停止</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>查找</translation>
    </message>
    <message>
        <source>All sets</source>
        <translation>所有字符集</translation>
    </message>
    <message>
        <source>Find the text in UTF-8, UTF-16 LE, UTF-16 BE and the locale&apos;s code page as well as in the set in use</source>
        <translation>除当前字符集外，还在 UTF-8、UTF-16 LE、UTF-16 BE 和区域设置的代码页中查找文本</translation>
    </message>
    <message>
        <source>Find as</source>
        <translation>查找方式</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>查找上一个</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>查找下一个</translation>
    </message>
    <message>
        <source>Search progress</source>
        <translation>查找进度</translation>
    </message>
</context>
<context>
    <name>tarvil::TGoToBar</name>
    <message>
        <source>Go to offset:</source>
        <translation>转到偏移：</translation>
    </message>
    <message>
        <source>0x1A2B, $1A2B or 6699</source>
        <translation>0x1A2B、$1A2B 或 6699</translation>
    </message>
    <message>
        <source>Go to offset</source>
        <translation>转到偏移量</translation>
    </message>
</context>
<context>
    <name>tarvil::THelpWindow</name>
    <message>
        <source>Tarvil Help</source>
        <translation>Tarvil 帮助</translation>
    </message>
    <message>
        <source>&lt;p&gt;The manual page says the rest: type &lt;b&gt;man tarvil&lt;/b&gt; in a terminal.&lt;/p&gt;</source>
        <translation>&lt;p&gt;其余内容请参阅手册页：在终端中输入 &lt;b&gt;man tarvil&lt;/b&gt;。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>tarvil::TInspectorDock</name>
    <message>
        <source>Inspector</source>
        <translation>检查器</translation>
    </message>
    <message>
        <source>Inspector values</source>
        <translation>检查器的值</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Little endian</source>
        <translation>小端序</translation>
    </message>
    <message>
        <source>Big endian</source>
        <translation>大端序</translation>
    </message>
    <message>
        <source>No byte at the caret</source>
        <translation>光标处没有字节</translation>
    </message>
    <message>
        <source>%1 byte selected from %2</source>
        <translation>从 %2 起选择了 %1 个字节</translation>
    </message>
    <message>
        <source>%1 bytes selected from %2</source>
        <translation>从 %2 起选择了 %1 个字节</translation>
    </message>
    <message>
        <source>At %1</source>
        <translation>位于 %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1，%2</translation>
    </message>
    <message>
        <source>Copy Row</source>
        <translation>复制行</translation>
    </message>
    <message>
        <source>Copy Value</source>
        <translation>复制值</translation>
    </message>
</context>
<context>
    <name>tarvil::TListingView</name>
    <message>
        <source>Copy(&amp;C)</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>Copy as Hex(&amp;H)</source>
        <translation>复制为十六进制(&amp;H)</translation>
    </message>
    <message>
        <source>Copy Offset(&amp;O)</source>
        <translation>复制偏移量(&amp;O)</translation>
    </message>
    <message>
        <source>Select All(&amp;A)</source>
        <translation>全选(&amp;A)</translation>
    </message>
</context>
<context>
    <name>tarvil::TMainForm</name>
    <message>
        <source>File(&amp;F)</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>Open(&amp;O)...</source>
        <translation>打开(&amp;O)...</translation>
    </message>
    <message>
        <source>Add ShortCut to SendTo(&amp;S)</source>
        <translation>添加快捷方式到“发送到”(&amp;S)</translation>
    </message>
    <message>
        <source>Exit(&amp;X)</source>
        <translation>退出(&amp;X)</translation>
    </message>
    <message>
        <source>Search(&amp;S)</source>
        <translation>搜索(&amp;S)</translation>
    </message>
    <message>
        <source>Find(&amp;F)...</source>
        <translation>查找(&amp;F)...</translation>
    </message>
    <message>
        <source>Find Next(&amp;N)</source>
        <translation>查找下一个(&amp;N)</translation>
    </message>
    <message>
        <source>Find Previous(&amp;P)</source>
        <translation>查找上一个(&amp;P)</translation>
    </message>
    <message>
        <source>Go to Offset(&amp;G)...</source>
        <translation>转到偏移(&amp;G)...</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>About Tarvil(&amp;A)...</source>
        <translation>关于 Tarvil(&amp;A)...</translation>
    </message>
    <message>
        <source>View(&amp;V)</source>
        <translation>查看(&amp;V)</translation>
    </message>
    <message>
        <source>Character Set(&amp;C)</source>
        <translation>字符集(&amp;C)</translation>
    </message>
    <message>
        <source>Unicode</source>
        <translation>Unicode</translation>
    </message>
    <message>
        <source>East Asian</source>
        <translation>东亚</translation>
    </message>
    <message>
        <source>Windows single-byte</source>
        <translation>Windows 单字节</translation>
    </message>
    <message>
        <source>EBCDIC</source>
        <translation>EBCDIC</translation>
    </message>
    <message>
        <source>Keys and Help(&amp;K)...</source>
        <translation>按键与帮助(&amp;K)...</translation>
    </message>
    <message>
        <source>Column header</source>
        <translation>列标题</translation>
    </message>
    <message>
        <source>Listing</source>
        <translation>列表</translation>
    </message>
    <message>
        <source>Inspector(&amp;I)</source>
        <translation>检查器(&amp;I)</translation>
    </message>
    <message>
        <source>Colour Byte Classes(&amp;B)</source>
        <translation>按字节类别着色(&amp;B)</translation>
    </message>
    <message>
        <source>Listing - %1</source>
        <translation>列表 - %1</translation>
    </message>
    <message>
        <source>Shown as read from the file, without a listing</source>
        <translation>未生成列表，按从文件读取的内容显示</translation>
    </message>
</context>
<context>
    <name>tarvil::TOverlayBar</name>
    <message>
        <source>Close (Esc)</source>
        <translation>关闭 (Esc)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>tarvil::TProgressForm</name>
    <message>
        <source>In progress ...</source>
        <translation>正在处理...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>已读取的字节</translation>
    </message>
</context>
<context>
    <name>tarvil::TRecentFilesMenu</name>
    <message>
        <source>Open Recent(&amp;R)</source>
        <translation>最近打开(&amp;R)</translation>
    </message>
    <message>
        <source>Clear List(&amp;C)</source>
        <translation>清除列表(&amp;C)</translation>
    </message>
    <message>
        <source>%1 is not there any more; it has been taken off the list.</source>
        <translation>%1 已不存在，已将其从列表中删除。</translation>
    </message>
</context>
<context>
    <name>tarvil::UserDialogs</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
</context>
</TS>
