<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
<context>
    <name>THelpWindow</name>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open a file (or drop one onto the window)</source>
        <translation>파일 열기(창에 끌어다 놓아도 됩니다)</translation>
    </message>
    <message>
        <source>Arrows, Page Up, Page Down</source>
        <translation>화살표 키, Page Up, Page Down</translation>
    </message>
    <message>
        <source>Move the caret; with Shift, select</source>
        <translation>캐럿 이동, Shift와 함께 누르면 선택</translation>
    </message>
    <message>
        <source>Home, End, Ctrl+Home, Ctrl+End</source>
        <translation>Home, End, Ctrl+Home, Ctrl+End</translation>
    </message>
    <message>
        <source>To the start or end of the row, or of the listing</source>
        <translation>행 또는 목록의 처음이나 끝으로</translation>
    </message>
    <message>
        <source>Ctrl+A, Ctrl+C</source>
        <translation>Ctrl+A, Ctrl+C</translation>
    </message>
    <message>
        <source>Select all; copy the selection as text</source>
        <translation>모두 선택, 선택 영역을 텍스트로 복사</translation>
    </message>
    <message>
        <source>Double-click</source>
        <translation>두 번 클릭</translation>
    </message>
    <message>
        <source>Select a byte&apos;s digits, the offset or a character</source>
        <translation>바이트의 숫자, 오프셋 또는 문자 선택</translation>
    </message>
    <message>
        <source>Menu key, Shift+F10</source>
        <translation>메뉴 키, Shift+F10</translation>
    </message>
    <message>
        <source>The context menu at the caret: Copy as Hex, Copy Offset</source>
        <translation>캐럿 위치의 상황에 맞는 메뉴: 16진수로 복사, 오프셋 복사</translation>
    </message>
    <message>
        <source>Ctrl+F, F3, Shift+F3</source>
        <translation>Ctrl+F, F3, Shift+F3</translation>
    </message>
    <message>
        <source>Find text or hex bytes; the next or previous match</source>
        <translation>텍스트 또는 16진수 바이트 찾기, 다음 또는 이전 일치 항목</translation>
    </message>
    <message>
        <source>Ctrl+G</source>
        <translation>Ctrl+G</translation>
    </message>
    <message>
        <source>Go to an offset (6699, 0x1A2B or $1A2B)</source>
        <translation>오프셋으로 이동(6699, 0x1A2B 또는 $1A2B)</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Stop a search; close the find bar</source>
        <translation>찾기 중지, 찾기 표시줄 닫기</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>This help</source>
        <translation>이 도움말</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>끝내기</translation>
    </message>
</context>
<context>
    <name>tarvil::ListingClipboard</name>
    <message>
        <source>The selection has %1 rows, about %2 MiB of text. A program that pastes it waits until Tarvil has made the text, and Tarvil does not respond meanwhile: about a second for every million rows.

Copy it anyway?</source>
        <translation>선택 영역은 %1행, 약 %2MiB의 텍스트입니다. 붙여 넣는 프로그램은 Tarvil이 텍스트를 다 만들 때까지 기다리며, 그동안 Tarvil은 응답하지 않습니다. 100만 행마다 약 1초가 걸립니다.

그래도 복사하시겠습니까?</translation>
    </message>
    <message>
        <source>The selection holds %1 bytes; Copy as Hex copies at most %2.</source>
        <translation>선택 영역은 %1바이트입니다. &quot;16진수로 복사&quot;는 최대 %2바이트까지 복사합니다.</translation>
    </message>
</context>
<context>
    <name>tarvil::ListingFont</name>
    <message>
        <source>%1 is missing: the system&apos;s fixed-pitch font (%2) stands in</source>
        <translation>%1 글꼴이 없습니다: 대신 시스템의 고정폭 글꼴(%2)을 사용합니다</translation>
    </message>
</context>
<context>
    <name>tarvil::SearchController</name>
    <message>
        <source>Stopped</source>
        <translation>중지됨</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>찾을 수 없음</translation>
    </message>
    <message>
        <source>Continued from the start</source>
        <translation>처음부터 계속 찾았습니다</translation>
    </message>
    <message>
        <source>Continued from the end</source>
        <translation>끝에서부터 계속 찾았습니다</translation>
    </message>
    <message>
        <source>Too long: %1 at most</source>
        <translation>너무 깁니다: 최대 %1</translation>
    </message>
    <message>
        <source>Found as %1</source>
        <translation>%1(으)로 찾았습니다</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1(%2)</translation>
    </message>
</context>
<context>
    <name>tarvil::TAboutBox</name>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>tarvil::TApplication</name>
    <message>
        <source>An unexpected error occurred</source>
        <translation>예기치 않은 오류가 발생했습니다</translation>
    </message>
</context>
<context>
    <name>tarvil::TFindBar</name>
    <message>
        <source>Find:</source>
        <translation>찾기:</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>텍스트</translation>
    </message>
    <message>
        <source>Hex bytes</source>
        <translation>16진수 바이트</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>대/소문자 구분</translation>
    </message>
    <message>
        <source>Find Previous (Shift+F3)</source>
        <translation>이전 찾기 (Shift+F3)</translation>
    </message>
    <message>
        <source>Find Next (F3)</source>
        <translation>다음 찾기 (F3)</translation>
    </message>
    <message>
        <source>Esc stops</source>
        <translation>Esc를 누르면 중지</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>찾기</translation>
    </message>
    <message>
        <source>All sets</source>
        <translation>모든 문자 집합</translation>
    </message>
    <message>
        <source>Find the text in UTF-8, UTF-16 LE, UTF-16 BE and the locale&apos;s code page as well as in the set in use</source>
        <translation>사용 중인 문자 집합뿐 아니라 UTF-8, UTF-16 LE, UTF-16 BE 및 로캘의 코드 페이지에서도 텍스트를 찾습니다</translation>
    </message>
    <message>
        <source>Find as</source>
        <translation>찾기 방식</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>이전 찾기</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>다음 찾기</translation>
    </message>
    <message>
        <source>Search progress</source>
        <translation>찾기 진행률</translation>
    </message>
</context>
<context>
    <name>tarvil::TGoToBar</name>
    <message>
        <source>Go to offset:</source>
        <translation>이동할 오프셋:</translation>
    </message>
    <message>
        <source>0x1A2B, $1A2B or 6699</source>
        <translation>0x1A2B, $1A2B 또는 6699</translation>
    </message>
    <message>
        <source>Go to offset</source>
        <translation>오프셋으로 이동</translation>
    </message>
</context>
<context>
    <name>tarvil::THelpWindow</name>
    <message>
        <source>Tarvil Help</source>
        <translation>Tarvil 도움말</translation>
    </message>
    <message>
        <source>&lt;p&gt;The manual page says the rest: type &lt;b&gt;man tarvil&lt;/b&gt; in a terminal.&lt;/p&gt;</source>
        <translation>&lt;p&gt;나머지는 매뉴얼 페이지에 있습니다. 터미널에서 &lt;b&gt;man tarvil&lt;/b&gt;을 입력하십시오.&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>tarvil::TInspectorDock</name>
    <message>
        <source>Inspector</source>
        <translation>검사기</translation>
    </message>
    <message>
        <source>Inspector values</source>
        <translation>검사기 값</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>형식</translation>
    </message>
    <message>
        <source>Little endian</source>
        <translation>리틀 엔디언</translation>
    </message>
    <message>
        <source>Big endian</source>
        <translation>빅 엔디언</translation>
    </message>
    <message>
        <source>No byte at the caret</source>
        <translation>캐럿 위치에 바이트가 없습니다</translation>
    </message>
    <message>
        <source>%1 byte selected from %2</source>
        <translation>%2부터 %1바이트 선택됨</translation>
    </message>
    <message>
        <source>%1 bytes selected from %2</source>
        <translation>%2부터 %1바이트 선택됨</translation>
    </message>
    <message>
        <source>At %1</source>
        <translation>위치 %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Copy Row</source>
        <translation>행 복사</translation>
    </message>
    <message>
        <source>Copy Value</source>
        <translation>값 복사</translation>
    </message>
</context>
<context>
    <name>tarvil::TListingView</name>
    <message>
        <source>Copy(&amp;C)</source>
        <translation>복사(&amp;C)</translation>
    </message>
    <message>
        <source>Copy as Hex(&amp;H)</source>
        <translation>16진수로 복사(&amp;H)</translation>
    </message>
    <message>
        <source>Copy Offset(&amp;O)</source>
        <translation>오프셋 복사(&amp;O)</translation>
    </message>
    <message>
        <source>Select All(&amp;A)</source>
        <translation>모두 선택(&amp;A)</translation>
    </message>
</context>
<context>
    <name>tarvil::TMainForm</name>
    <message>
        <source>File(&amp;F)</source>
        <translation>파일(&amp;F)</translation>
    </message>
    <message>
        <source>Open(&amp;O)...</source>
        <translation>열기(&amp;O)...</translation>
    </message>
    <message>
        <source>Add ShortCut to SendTo(&amp;S)</source>
        <translation>보내기에 바로 가기 추가(&amp;S)</translation>
    </message>
    <message>
        <source>Exit(&amp;X)</source>
        <translation>끝내기(&amp;X)</translation>
    </message>
    <message>
        <source>Search(&amp;S)</source>
        <translation>검색(&amp;S)</translation>
    </message>
    <message>
        <source>Find(&amp;F)...</source>
        <translation>찾기(&amp;F)...</translation>
    </message>
    <message>
        <source>Find Next(&amp;N)</source>
        <translation>다음 찾기(&amp;N)</translation>
    </message>
    <message>
        <source>Find Previous(&amp;P)</source>
        <translation>이전 찾기(&amp;P)</translation>
    </message>
    <message>
        <source>Go to Offset(&amp;G)...</source>
        <translation>오프셋으로 이동(&amp;G)...</translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation>도움말(&amp;H)</translation>
    </message>
    <message>
        <source>About Tarvil(&amp;A)...</source>
        <translation>Tarvil 정보(&amp;A)...</translation>
    </message>
    <message>
        <source>View(&amp;V)</source>
        <translation>보기(&amp;V)</translation>
    </message>
    <message>
        <source>Character Set(&amp;C)</source>
        <translation>문자 집합(&amp;C)</translation>
    </message>
    <message>
        <source>Unicode</source>
        <translation>유니코드</translation>
    </message>
    <message>
        <source>East Asian</source>
        <translation>동아시아</translation>
    </message>
    <message>
        <source>Windows single-byte</source>
        <translation>Windows 싱글바이트</translation>
    </message>
    <message>
        <source>EBCDIC</source>
        <translation>EBCDIC</translation>
    </message>
    <message>
        <source>Keys and Help(&amp;K)...</source>
        <translation>키 및 도움말(&amp;K)...</translation>
    </message>
    <message>
        <source>Column header</source>
        <translation>열 머리글</translation>
    </message>
    <message>
        <source>Listing</source>
        <translation>목록</translation>
    </message>
    <message>
        <source>Inspector(&amp;I)</source>
        <translation>검사기(&amp;I)</translation>
    </message>
    <message>
        <source>Colour Byte Classes(&amp;B)</source>
        <translation>바이트 종류별 색 구분(&amp;B)</translation>
    </message>
    <message>
        <source>Listing - %1</source>
        <translation>목록 - %1</translation>
    </message>
    <message>
        <source>Shown as read from the file, without a listing</source>
        <translation>목록 없이 파일에서 읽은 그대로 표시합니다</translation>
    </message>
</context>
<context>
    <name>tarvil::TOverlayBar</name>
    <message>
        <source>Close (Esc)</source>
        <translation>닫기 (Esc)</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>tarvil::TProgressForm</name>
    <message>
        <source>In progress ...</source>
        <translation>처리 중...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Bytes read</source>
        <translation>읽은 바이트</translation>
    </message>
</context>
<context>
    <name>tarvil::TRecentFilesMenu</name>
    <message>
        <source>Open Recent(&amp;R)</source>
        <translation>최근 파일 열기(&amp;R)</translation>
    </message>
    <message>
        <source>Clear List(&amp;C)</source>
        <translation>목록 지우기(&amp;C)</translation>
    </message>
    <message>
        <source>%1 is not there any more; it has been taken off the list.</source>
        <translation>%1이(가) 더 이상 없어 목록에서 제거했습니다.</translation>
    </message>
</context>
<context>
    <name>tarvil::UserDialogs</name>
    <message>
        <source>Warning</source>
        <translation>경고</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>모든 파일 (*)</translation>
    </message>
</context>
</TS>
