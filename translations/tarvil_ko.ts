<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko">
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
</context>
<context>
    <name>tarvil::TListingView</name>
    <message>
        <source>Copy</source>
        <translation>복사</translation>
    </message>
    <message>
        <source>Copy as Hex</source>
        <translation>16진수로 복사</translation>
    </message>
    <message>
        <source>Copy Offset</source>
        <translation>오프셋 복사</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>모두 선택</translation>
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
</context>
<context>
    <name>tarvil::TOverlayBar</name>
    <message>
        <source>Close (Esc)</source>
        <translation>닫기 (Esc)</translation>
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
