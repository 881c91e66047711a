<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>THelpWindow</name>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open a file (or drop one onto the window)</source>
        <translation>ファイルを開く (ウィンドウにドロップしても開けます)</translation>
    </message>
    <message>
        <source>Arrows, Page Up, Page Down</source>
        <translation>矢印キー、Page Up、Page Down</translation>
    </message>
    <message>
        <source>Move the caret; with Shift, select</source>
        <translation>キャレットを移動 (Shift を押しながらで選択)</translation>
    </message>
    <message>
        <source>Home, End, Ctrl+Home, Ctrl+End</source>
        <translation>Home、End、Ctrl+Home、Ctrl+End</translation>
    </message>
    <message>
        <source>To the start or end of the row, or of the listing</source>
        <translation>行またはリストの先頭・末尾へ</translation>
    </message>
    <message>
        <source>Ctrl+A, Ctrl+C</source>
        <translation>Ctrl+A、Ctrl+C</translation>
    </message>
    <message>
        <source>Select all; copy the selection as text</source>
        <translation>すべて選択、選択範囲をテキストとしてコピー</translation>
    </message>
    <message>
        <source>Double-click</source>
        <translation>ダブルクリック</translation>
    </message>
    <message>
        <source>Select a byte&apos;s digits, the offset or a character</source>
        <translation>バイトの数字、オフセット、文字を選択</translation>
    </message>
    <message>
        <source>Menu key, Shift+F10</source>
        <translation>メニュー キー、Shift+F10</translation>
    </message>
    <message>
        <source>The context menu at the caret: Copy as Hex, Copy Offset</source>
        <translation>キャレット位置のコンテキスト メニュー: 16 進数でコピー、オフセットをコピー</translation>
    </message>
    <message>
        <source>Ctrl+F, F3, Shift+F3</source>
        <translation>Ctrl+F、F3、Shift+F3</translation>
    </message>
    <message>
        <source>Find text or hex bytes; the next or previous match</source>
        <translation>テキストまたは 16 進バイトを検索、次または前の一致箇所</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>Go to an offset (6699, 0x1A2B or $1A2B)</source>
        <translation>オフセットへ移動 (6699、0x1A2B、$1A2B)</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Stop a search; close the find bar</source>
        <translation>検索を中止、検索バーを閉じる</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>This help</source>
        <translation>このヘルプ</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
</context>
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
    <message>
        <source>Too long: %1 at most</source>
        <translation>長すぎます: 最大 %1</translation>
    </message>
    <message>
        <source>Found as %1</source>
        <translation>%1 として見つかりました</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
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
    <message>
        <source>Find</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>All sets</source>
        <translation>全セット</translation>
    </message>
    <message>
        <source>Find the text in UTF-8, UTF-16 LE, UTF-16 BE and the locale&apos;s code page as well as in the set in use</source>
        <translation>使用中の文字セットに加えて、UTF-8、UTF-16 LE、UTF-16 BE、ロケールのコードページでもテキストを検索します</translation>
    </message>
    <message>
        <source>Find as</source>
        <translation>検索の種類</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>前を検索</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>次を検索</translation>
    </message>
    <message>
        <source>Search progress</source>
        <translation>検索の進行状況</translation>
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
    <message>
        <source>Go to offset</source>
        <translation>オフセットへ移動</translation>
    </message>
</context>
<context>
    <name>tarvil::THelpWindow</name>
    <message>
        <source>Tarvil Help</source>
        <translation>Tarvil ヘルプ</translation>
    </message>
    <message>
        <source>&lt;p&gt;The manual page says the rest: type &lt;b&gt;man tarvil&lt;/b&gt; in a terminal.&lt;/p&gt;</source>
        <translation>&lt;p&gt;そのほかのことはマニュアル ページにあります。端末で &lt;b&gt;man tarvil&lt;/b&gt; と入力してください。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>tarvil::TInspectorDock</name>
    <message>
        <source>Inspector</source>
        <translation>インスペクター</translation>
    </message>
    <message>
        <source>Inspector values</source>
        <translation>インスペクターの値</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>型</translation>
    </message>
    <message>
        <source>Little endian</source>
        <translation>リトル エンディアン</translation>
    </message>
    <message>
        <source>Big endian</source>
        <translation>ビッグ エンディアン</translation>
    </message>
    <message>
        <source>No byte at the caret</source>
        <translation>キャレット位置にバイトがありません</translation>
    </message>
    <message>
        <source>%1 byte selected from %2</source>
        <translation>%2 から %1 バイトを選択</translation>
    </message>
    <message>
        <source>%1 bytes selected from %2</source>
        <translation>%2 から %1 バイトを選択</translation>
    </message>
    <message>
        <source>At %1</source>
        <translation>位置 %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>Copy Row</source>
        <translation>行をコピー</translation>
    </message>
    <message>
        <source>Copy Value</source>
        <translation>値をコピー</translation>
    </message>
</context>
<context>
    <name>tarvil::TListingView</name>
    <message>
        <source>Copy(&amp;C)</source>
        <translation>コピー(&amp;C)</translation>
    </message>
    <message>
        <source>Copy as Hex(&amp;H)</source>
        <translation>16 進数でコピー(&amp;H)</translation>
    </message>
    <message>
        <source>Copy Offset(&amp;O)</source>
        <translation>オフセットをコピー(&amp;O)</translation>
    </message>
    <message>
        <source>Select All(&amp;A)</source>
        <translation>すべて選択(&amp;A)</translation>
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
    <message>
        <source>View(&amp;V)</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>Character Set(&amp;C)</source>
        <translation>文字セット(&amp;C)</translation>
    </message>
    <message>
        <source>Unicode</source>
        <translation>Unicode</translation>
    </message>
    <message>
        <source>East Asian</source>
        <translation>東アジア</translation>
    </message>
    <message>
        <source>Windows single-byte</source>
        <translation>Windows シングルバイト</translation>
    </message>
    <message>
        <source>EBCDIC</source>
        <translation>EBCDIC</translation>
    </message>
    <message>
        <source>Keys and Help(&amp;K)...</source>
        <translation>キーとヘルプ(&amp;K)...</translation>
    </message>
    <message>
        <source>Column header</source>
        <translation>列見出し</translation>
    </message>
    <message>
        <source>Listing</source>
        <translation>リスト</translation>
    </message>
    <message>
        <source>Inspector(&amp;I)</source>
        <translation>インスペクター(&amp;I)</translation>
    </message>
    <message>
        <source>Colour Byte Classes(&amp;B)</source>
        <translation>バイトの種類で色分け(&amp;B)</translation>
    </message>
    <message>
        <source>Listing - %1</source>
        <translation>リスト - %1</translation>
    </message>
    <message>
        <source>Shown as read from the file, without a listing</source>
        <translation>リストを作らずにファイルから読んで表示しています</translation>
    </message>
</context>
<context>
    <name>tarvil::TOverlayBar</name>
    <message>
        <source>Close (Esc)</source>
        <translation>閉じる (Esc)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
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
    <message>
        <source>Bytes read</source>
        <translation>読み込んだバイト</translation>
    </message>
</context>
<context>
    <name>tarvil::TRecentFilesMenu</name>
    <message>
        <source>Open Recent(&amp;R)</source>
        <translation>最近使ったファイル(&amp;R)</translation>
    </message>
    <message>
        <source>Clear List(&amp;C)</source>
        <translation>一覧を消去(&amp;C)</translation>
    </message>
    <message>
        <source>%1 is not there any more; it has been taken off the list.</source>
        <translation>%1 はもうありません。一覧から削除しました。</translation>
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
