<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>tarvil::ListingClipboard</name>
    <message>
        <source>The selection has %1 rows, about %2 MiB of text. A program that pastes it waits until Tarvil has made the text, and Tarvil does not respond meanwhile: about a second for every million rows.

Copy it anyway?</source>
        <translation>選択範囲は %1 行、約 %2 MiB のテキストです。貼り付けるプログラムは Tarvil がテキストを作り終えるまで待ち、その間 Tarvil は応答しません (100 万行につき約 1 秒)。

それでもコピーしますか?</translation>
    </message>
    <message>
        <source>The selection holds %1 bytes; Copy as Hex copies at most %2.</source>
        <translation>選択範囲は %1 バイトです。「16 進数でコピー」でコピーできるのは %2 バイトまでです。</translation>
    </message>
</context>
<context>
    <name>tarvil::ListingFont</name>
    <message>
        <source>%1 is missing: the system&apos;s fixed-pitch font (%2) stands in</source>
        <translation>%1 がありません: 代わりにシステムの等幅フォント (%2) を使っています</translation>
    </message>
</context>
<context>
    <name>tarvil::SearchController</name>
    <message>
        <source>Stopped</source>
        <translation>中止しました</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>見つかりません</translation>
    </message>
    <message>
        <source>Continued from the start</source>
        <translation>先頭から続けて検索しました</translation>
    </message>
    <message>
        <source>Continued from the end</source>
        <translation>末尾から続けて検索しました</translation>
    </message>
</context>
<context>
    <name>tarvil::TAboutBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tarvil::TApplication</name>
    <message>
        <source>An unexpected error occurred</source>
        <translation>予期しないエラーが発生しました</translation>
    </message>
</context>
<context>
    <name>tarvil::TFindBar</name>
    <message>
        <source>Find:</source>
        <translation>検索:</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>テキスト</translation>
    </message>
    <message>
        <source>Hex bytes</source>
        <translation>16 進バイト</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>大/小文字を区別</translation>
    </message>
    <message>
        <source>Find Previous (Shift+F3)</source>
        <translation>前を検索 (Shift+F3)</translation>
    </message>
    <message>
        <source>Find Next (F3)</source>
        <translation>次を検索 (F3)</translation>
    </message>
    <message>
        <source>Esc stops</source>
        <translation>Esc で中止</translation>
    </message>
</context>
<context>
    <name>tarvil::TGoToBar</name>
    <message>
        <source>Go to offset:</source>
        <translation>移動先のオフセット:</translation>
    </message>
    <message>
        <source>0x1A2B, $1A2B or 6699</source>
        <translation>0x1A2B、$1A2B または 6699</translation>
    </message>
</context>
<context>
    <name>tarvil::TListingView</name>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Copy as Hex</source>
        <translation>16 進数でコピー</translation>
    </message>
    <message>
        <source>Copy Offset</source>
        <translation>オフセットをコピー</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>すべて選択</translation>
    </message>
</context>
<context>
    <name>tarvil::TMainForm</name>
    <message>
        <source>File(&amp;F)</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>Open(&amp;O)...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <source>Add ShortCut to SendTo(&amp;S)</source>
        <translation>「送る」にショートカットを追加(&amp;S)</translation>
    </message>
    <message>
        <source>Exit(&amp;X)</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>Search(&amp;S)</source>
        <translation>検索(&amp;S)</translation>
    </message>
    <message>
        <source>Find(&amp;F)...</source>
        <translation>検索(&amp;F)...</translation>
    </message>
    <message>
        <source>Find Next(&amp;N)</source>
        <translation>次を検索(&amp;N)</translation>
    </message>
    <message>
        <source>Find Previous(&amp;P)</source>
        <translation>前を検索(&amp;P)</translation>
    </message>
    <message>
        <source>Go to Offset(&amp;G)...</source>
        <translation>オフセットへ移動(&amp;G)...</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>About Tarvil(&amp;A)...</source>
        <translation>Tarvil について(&amp;A)...</translation>
    </message>
</context>
<context>
    <name>tarvil::TOverlayBar</name>
    <message>
        <source>Close (Esc)</source>
        <translation>閉じる (Esc)</translation>
    </message>
</context>
<context>
    <name>tarvil::TProgressForm</name>
    <message>
        <source>In progress ...</source>
        <translation>処理中...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>すべてのファイル (*)</translation>
    </message>
</context>
</TS>
