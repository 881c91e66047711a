<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>THelpWindow</name>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open a file (or drop one onto the window)</source>
        <translation>開啟檔案（也可以拖放到視窗上）</translation>
    </message>
    <message>
        <source>Arrows, Page Up, Page Down</source>
        <translation>方向鍵、Page Up、Page Down</translation>
    </message>
    <message>
        <source>Move the caret; with Shift, select</source>
        <translation>移動游標；按住 Shift 則選取</translation>
    </message>
    <message>
        <source>Home, End, Ctrl+Home, Ctrl+End</source>
        <translation>Home、End、Ctrl+Home、Ctrl+End</translation>
    </message>
    <message>
        <source>To the start or end of the row, or of the listing</source>
        <translation>到列或清單的開頭、結尾</translation>
    </message>
    <message>
        <source>Ctrl+A, Ctrl+C</source>
        <translation>Ctrl+A、Ctrl+C</translation>
    </message>
    <message>
        <source>Select all; copy the selection as text</source>
        <translation>全選；將選取內容複製為文字</translation>
    </message>
    <message>
        <source>Double-click</source>
        <translation>按兩下</translation>
    </message>
    <message>
        <source>Select a byte&apos;s digits, the offset or a character</source>
        <translation>選取位元組的數字、位移或字元</translation>
    </message>
    <message>
        <source>Menu key, Shift+F10</source>
        <translation>選單鍵、Shift+F10</translation>
    </message>
    <message>
        <source>The context menu at the caret: Copy as Hex, Copy Offset</source>
        <translation>游標處的內容功能表：複製為十六進位、複製位移</translation>
    </message>
    <message>
        <source>Ctrl+F, F3, Shift+F3</source>
        <translation>Ctrl+F、F3、Shift+F3</translation>
    </message>
    <message>
        <source>Find text or hex bytes; the next or previous match</source>
        <translation>尋找文字或十六進位位元組；下一個或上一個相符項目</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>Go to an offset (6699, 0x1A2B or $1A2B)</source>
        <translation>移至位移（6699、0x1A2B 或 $1A2B）</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Stop a search; close the find bar</source>
        <translation>停止尋找；關閉尋找列</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>This help</source>
        <translation>本說明</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>結束</translation>
    </message>
</context>
<context>
    <name>tarvil::ListingClipboard</name>
    <message>
        <source>The selection has %1 rows, about %2 MiB of text. A program that pastes it waits until Tarvil has made the text, and Tarvil does not respond meanwhile: about a second for every million rows.

Copy it anyway?</source>
        <translation>選取範圍有 %1 列，約 %2 MiB 的文字。貼上它的程式會等到 Tarvil 產生完文字，在此期間 Tarvil 不會回應：每一百萬列約需一秒。

仍要複製嗎？</translation>
    </message>
    <message>
        <source>The selection holds %1 bytes; Copy as Hex copies at most %2.</source>
        <translation>選取範圍有 %1 個位元組；「複製為十六進位」最多只複製 %2 個位元組。</translation>
    </message>
</context>
<context>
    <name>tarvil::ListingFont</name>
    <message>
        <source>%1 is missing: the system&apos;s fixed-pitch font (%2) stands in</source>
        <translation>缺少 %1：改用系統的等寬字型 (%2)</translation>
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
        <translation>找不到</translation>
    </message>
    <message>
        <source>Continued from the start</source>
        <translation>已從開頭繼續尋找</translation>
    </message>
    <message>
        <source>Continued from the end</source>
        <translation>已從結尾繼續尋找</translation>
    </message>
    <message>
        <source>Too long: %1 at most</source>
        <translation>太長：最多 %1</translation>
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
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>tarvil::TApplication</name>
    <message>
        <source>An unexpected error occurred</source>
        <translation>發生未預期的錯誤</translation>
    </message>
</context>
<context>
    <name>tarvil::TFindBar</name>
    <message>
        <source>Find:</source>
        <translation>尋找：</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Hex bytes</source>
        <translation>十六進位位元組</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>大小寫須相符</translation>
    </message>
    <message>
        <source>Find Previous (Shift+F3)</source>
        <translation>尋找上一個 (Shift+F3)</translation>
    </message>
    <message>
        <source>Find Next (F3)</source>
        <translation>尋找下一個 (F3)</translation>
    </message>
    <message>
        <source>Esc stops</source>
        <translation>按 Esc 停止</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>尋找</translation>
    </message>
    <message>
        <source>All sets</source>
        <translation>所有字元集</translation>
    </message>
    <message>
        <source>Find the text in UTF-8, UTF-16 LE, UTF-16 BE and the locale&apos;s code page as well as in the set in use</source>
        <translation>除目前的字元集外，也在 UTF-8、UTF-16 LE、UTF-16 BE 及地區設定的字碼頁中尋找文字</translation>
    </message>
    <message>
        <source>Find as</source>
        <translation>尋找方式</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>找上一個</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>找下一個</translation>
    </message>
    <message>
        <source>Search progress</source>
        <translation>尋找進度</translation>
    </message>
</context>
<context>
    <name>tarvil::TGoToBar</name>
    <message>
        <source>Go to offset:</source>
        <translation>跳至位移：</translation>
    </message>
    <message>
        <source>0x1A2B, $1A2B or 6699</source>
        <translation>0x1A2B、$1A2B 或 6699</translation>
    </message>
    <message>
        <source>Go to offset</source>
        <translation>移至位移</translation>
    </message>
</context>
<context>
    <name>tarvil::THelpWindow</name>
    <message>
        <source>Tarvil Help</source>
        <translation>Tarvil 說明</translation>
    </message>
    <message>
        <source>&lt;p&gt;The manual page says the rest: type &lt;b&gt;man tarvil&lt;/b&gt; in a terminal.&lt;/p&gt;</source>
        <translation>&lt;p&gt;其餘內容請參閱說明手冊頁：在終端機中輸入 &lt;b&gt;man tarvil&lt;/b&gt;。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>tarvil::TInspectorDock</name>
    <message>
        <source>Inspector</source>
        <translation>檢查器</translation>
    </message>
    <message>
        <source>Inspector values</source>
        <translation>檢查器的值</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>類型</translation>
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
        <translation>游標處沒有位元組</translation>
    </message>
    <message>
        <source>%1 byte selected from %2</source>
        <translation>從 %2 起選取了 %1 個位元組</translation>
    </message>
    <message>
        <source>%1 bytes selected from %2</source>
        <translation>從 %2 起選取了 %1 個位元組</translation>
    </message>
    <message>
        <source>At %1</source>
        <translation>位於 %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1，%2</translation>
    </message>
    <message>
        <source>Copy Row</source>
        <translation>複製列</translation>
    </message>
    <message>
        <source>Copy Value</source>
        <translation>複製值</translation>
    </message>
</context>
<context>
    <name>tarvil::TListingView</name>
    <message>
        <source>Copy(&amp;C)</source>
        <translation>複製(&amp;C)</translation>
    </message>
    <message>
        <source>Copy as Hex(&amp;H)</source>
        <translation>複製為十六進位(&amp;H)</translation>
    </message>
    <message>
        <source>Copy Offset(&amp;O)</source>
        <translation>複製位移(&amp;O)</translation>
    </message>
    <message>
        <source>Select All(&amp;A)</source>
        <translation>全選(&amp;A)</translation>
    </message>
</context>
<context>
    <name>tarvil::TMainForm</name>
    <message>
        <source>File(&amp;F)</source>
        <translation>檔案(&amp;F)</translation>
    </message>
    <message>
        <source>Open(&amp;O)...</source>
        <translation>開啟(&amp;O)...</translation>
    </message>
    <message>
        <source>Add ShortCut to SendTo(&amp;S)</source>
        <translation>新增捷徑到「傳送到」(&amp;S)</translation>
    </message>
    <message>
        <source>Exit(&amp;X)</source>
        <translation>結束(&amp;X)</translation>
    </message>
    <message>
        <source>Search(&amp;S)</source>
        <translation>搜尋(&amp;S)</translation>
    </message>
    <message>
        <source>Find(&amp;F)...</source>
        <translation>尋找(&amp;F)...</translation>
    </message>
    <message>
        <source>Find Next(&amp;N)</source>
        <translation>尋找下一個(&amp;N)</translation>
    </message>
    <message>
        <source>Find Previous(&amp;P)</source>
        <translation>尋找上一個(&amp;P)</translation>
    </message>
    <message>
        <source>Go to Offset(&amp;G)...</source>
        <translation>跳至位移(&amp;G)...</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>說明(&amp;H)</translation>
    </message>
    <message>
        <source>About Tarvil(&amp;A)...</source>
        <translation>關於 Tarvil(&amp;A)...</translation>
    </message>
    <message>
        <source>View(&amp;V)</source>
        <translation>檢視(&amp;V)</translation>
    </message>
    <message>
        <source>Character Set(&amp;C)</source>
        <translation>字元集(&amp;C)</translation>
    </message>
    <message>
        <source>Unicode</source>
        <translation>Unicode</translation>
    </message>
    <message>
        <source>East Asian</source>
        <translation>東亞</translation>
    </message>
    <message>
        <source>Windows single-byte</source>
        <translation>Windows 單位元組</translation>
    </message>
    <message>
        <source>EBCDIC</source>
        <translation>EBCDIC</translation>
    </message>
    <message>
        <source>Keys and Help(&amp;K)...</source>
        <translation>按鍵與說明(&amp;K)...</translation>
    </message>
    <message>
        <source>Column header</source>
        <translation>欄標題</translation>
    </message>
    <message>
        <source>Listing</source>
        <translation>清單</translation>
    </message>
    <message>
        <source>Inspector(&amp;I)</source>
        <translation>檢查器(&amp;I)</translation>
    </message>
    <message>
        <source>Colour Byte Classes(&amp;B)</source>
        <translation>依位元組類別著色(&amp;B)</translation>
    </message>
    <message>
        <source>Listing - %1</source>
        <translation>清單 - %1</translation>
    </message>
    <message>
        <source>Shown as read from the file, without a listing</source>
        <translation>未產生清單，依從檔案讀取的內容顯示</translation>
    </message>
</context>
<context>
    <name>tarvil::TOverlayBar</name>
    <message>
        <source>Close (Esc)</source>
        <translation>關閉 (Esc)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>tarvil::TProgressForm</name>
    <message>
        <source>In progress ...</source>
        <translation>處理中...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>已讀取的位元組</translation>
    </message>
</context>
<context>
    <name>tarvil::TRecentFilesMenu</name>
    <message>
        <source>Open Recent(&amp;R)</source>
        <translation>最近開啟(&amp;R)</translation>
    </message>
    <message>
        <source>Clear List(&amp;C)</source>
        <translation>清除清單(&amp;C)</translation>
    </message>
    <message>
        <source>%1 is not there any more; it has been taken off the list.</source>
        <translation>%1 已不存在，已將其從清單中移除。</translation>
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
        <translation>所有檔案 (*)</translation>
    </message>
</context>
</TS>
