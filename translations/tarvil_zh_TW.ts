<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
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
</context>
<context>
    <name>tarvil::TListingView</name>
    <message>
        <source>Copy</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Copy as Hex</source>
        <translation>複製為十六進位</translation>
    </message>
    <message>
        <source>Copy Offset</source>
        <translation>複製位移</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全選</translation>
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
</context>
<context>
    <name>tarvil::TOverlayBar</name>
    <message>
        <source>Close (Esc)</source>
        <translation>關閉 (Esc)</translation>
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
