<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
</context>
<context>
    <name>tarvil::TListingView</name>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Copy as Hex</source>
        <translation>复制为十六进制</translation>
    </message>
    <message>
        <source>Copy Offset</source>
        <translation>复制偏移</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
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
</context>
<context>
    <name>tarvil::TOverlayBar</name>
    <message>
        <source>Close (Esc)</source>
        <translation>关闭 (Esc)</translation>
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
