<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR" sourcelanguage="en_US">
<context>
    <name>korrin::ProgressWindow</name>
    <message>
        <source>Please wait a minite ......</source>
        <translation>잠시만 기다려 주십시오.....</translation>
    </message>
</context>
<context>
    <name>korrin::CLogoDownloadProgress</name>
    <message>
        <source>Downloading NV Logos...</source>
        <translation>NV 로고 다운로드 중...</translation>
    </message>
    <message>
        <source>Storing the logos in the printer. Please wait ......</source>
        <translation>프린터에 로고를 저장하는 중입니다. 잠시만 기다려 주십시오.....</translation>
    </message>
</context>
<context>
    <name>korrin::CFirmwareUploadProgress</name>
    <message>
        <source>Downloading Firmware...</source>
        <translation>펌웨어 다운로드 중...</translation>
    </message>
    <message>
        <source>Sending the firmware to the printer. Please wait ......</source>
        <translation>프린터에 펌웨어를 보내는 중입니다. 잠시만 기다려 주십시오.....</translation>
    </message>
</context>
<context>
    <name>korrin::CReadingProgress</name>
    <message>
        <source>Reading Progress...</source>
        <translation>프린터에서 데이터 읽어 오는 중...</translation>
    </message>
</context>
<context>
    <name>korrin::CWriteProgress</name>
    <message>
        <source>Writing Progress...</source>
        <translation>프린터에 데이터를 쓰는 중...</translation>
    </message>
</context>
<context>
    <name>korrin::CStatusMsg</name>
    <message>
        <source>Ethernet Printer Searching...</source>
        <translation>Tarvo Ethernet 프린터 검색 중...</translation>
    </message>
    <message>
        <source>Now searching printers...</source>
        <translation>Tarvo 프린터를 검색 중입니다...</translation>
    </message>
    <message>
        <source>Printer Saving...</source>
        <translation>Tarvo Ethernet 프린터 저장 중...</translation>
    </message>
    <message>
        <source>Now saving....</source>
        <translation>프린터에 설정 값을 저장 중입니다...</translation>
    </message>
    <message>
        <source>Firmware downloading is completed.</source>
        <translation>Tarvo 펌웨어 다운로드 완료</translation>
    </message>
    <message>
        <source>Firmware downloading is completed.
Please turn off the printer and turn it on again.</source>
        <translation>펌웨어가 정상적으로 다운로드 되었습니다.
정상적인 사용을 위해 프린터를 끈 후 다시 켜 주십시요.</translation>
    </message>
    <message>
        <source>Read Wi-Fi information</source>
        <translation>Tarvo Wi-Fi 프린터 정보 읽어오기</translation>
    </message>
    <message>
        <source>Read Completed !!!</source>
        <translation>프린터에서 읽어오기가 완료되었습니다.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>Save Wi-Fi information</source>
        <translation>Tarvo Wi-Fi 정보 저장</translation>
    </message>
    <message>
        <source>Save Completed !!!</source>
        <translation>프린터에 저장이 완료되었습니다.</translation>
    </message>
    <message>
        <source>Now Saving printer settings...</source>
        <translation>Tarvo Wi-Fi 정보 저장 중...</translation>
    </message>
    <message>
        <source>Now Saving......</source>
        <translation>프린터에 저장 중입니다......</translation>
    </message>
    <message>
        <source>Printer Settings Saved</source>
        <translation>Tarvo Ethernet 프린터 정보 저장</translation>
    </message>
    <message>
        <source>Save Error !!!</source>
        <translation>프린터에 저장 시 에러가 발생했습니다.</translation>
    </message>
    <message>
        <source>Save Result</source>
        <translation>Tarvo Ethernet 프린터 저장 결과</translation>
    </message>
    <message>
        <source>Searching Completed !!!</source>
        <translation>프린터 검색이 완료되었습니다.</translation>
    </message>
    <message>
        <source>Ethernet Printer Searching</source>
        <translation>Tarvo Ethernet 프린터 검색</translation>
    </message>
    <message>
        <source>Cannot search the ethernet printer.
Please check the firewall.
or
Please check the setting information of printer</source>
        <translation>Tarvo 프린터를 찾을 수가 없습니다.
방화벽이 설정되어 있는 지 확인 바랍니다.
or
프린터 설정이 정상적으로 되었는 지 확인 바랍니다.</translation>
    </message>
    <message>
        <source>Ethernet Printer Searching Results...</source>
        <translation>Tarvo Ethernet 프린터 검색 결과...</translation>
    </message>
</context>
<context>
    <name>korrin::CMessage</name>
    <message>
        <source>Factory settting completed</source>
        <translation>Wi-Fi 초기화 완료</translation>
    </message>
    <message>
        <source>Printer is reset to factory settings.</source>
        <translation>프린터의 와이파이 값이 초기화 되었습니다.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>확인</translation>
    </message>
</context>
<context>
    <name>korrin::CVelcorDlg</name>
    <message>
        <source>Memory and Ethernet(Wi-Fi), Bluetooth Configuration 3.0.9</source>
        <translation>Tarvo 메모리 및 Ethernet(Wi-Fi), Bluetooth 설정 유틸리티 3.09</translation>
    </message>
    <message>
        <source>Connected Printer's Interface Type</source>
        <translation>연결된 프린터 인터페이스</translation>
    </message>
    <message>
        <source>Port : </source>
        <translation>포트 이름 : </translation>
    </message>
    <message>
        <source>BaudRate : </source>
        <translation>비트/초(&amp;B) : </translation>
    </message>
    <message>
        <source>Data Bits : </source>
        <translation>데이터 비트(&amp;D) : </translation>
    </message>
    <message>
        <source>Parity : </source>
        <translation>패리티(&amp;P) : </translation>
    </message>
    <message>
        <source>Stop Bits : </source>
        <translation>정지 비트(&amp;S) : </translation>
    </message>
    <message>
        <source>Flow Control : </source>
        <translation>흐름 제어(&amp;F) : </translation>
    </message>
    <message>
        <source>IP : </source>
        <translation>연결할 IP 주소 : </translation>
    </message>
    <message>
        <source>Port # : </source>
        <translation>연결할 포트 넘버 : </translation>
    </message>
    <message>
        <source>Check Communication</source>
        <translation>프린터 연결 확인</translation>
    </message>
    <message>
        <source>Read Printer Settings</source>
        <translation>프린터 설정 읽어오기</translation>
    </message>
    <message>
        <source>Ethernet Printer Configuration</source>
        <translation>Ethernet 프린터 설정</translation>
    </message>
    <message>
        <source>Bluetooth Printer Configuration</source>
        <translation>블루투스 프린터 설정</translation>
    </message>
    <message>
        <source>Wi-Fi Printer (Embedded Module) Configuration</source>
        <translation>Wi-Fi(내장 Type) 프린터 설정</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>프로그램 종료</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>에러</translation>
    </message>
    <message>
        <source>Emulation is not ESC/POS.</source>
        <translation>Emulation 이 ESC/POS 가 아닙니다.</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>에러</translation>
    </message>
    <message>
        <source>The port(%1) of the printer driver(%2) have to changed</source>
        <translation>프린터 드라이버 %2의 포트(%1)를 변경해야 합니다.

포트를 변경한 후 프린터 정보를 읽어 올 수 있습니다.</translation>
    </message>
</context>
<context>
    <name>korrin::LinkMessages</name>
    <message>
        <source>Serial Port Open Failed !!!</source>
        <translation>시리얼 포트 열기 실패 !!!</translation>
    </message>
    <message>
        <source>Parallel Port Open Failed !!!</source>
        <translation>병렬 포트 열기 실패 !!!</translation>
    </message>
    <message>
        <source>USB Port Open Failed !!!</source>
        <translation>USB 포트 열기 실패 !!!</translation>
    </message>
    <message>
        <source>Ethernet Connection Failed !!!</source>
        <translation>이더넷 연결 실패 !!!</translation>
    </message>
</context>
<context>
    <name>korrin::SubnetMask</name>
    <message>
        <source>The subnet mask is not valid: its one bits must come first, without a gap (255.255.255.0).</source>
        <translation>서브넷 마스크가 올바르지 않습니다. 255.255.255.0처럼 1인 비트가 앞에서부터 끊김 없이 이어져야 합니다.</translation>
    </message>
</context>
<context>
    <name>korrin::MaskSettings</name>
    <message>
        <source>%1 must be exactly 10 hexadecimal digits, or unset for the built-in mask.</source>
        <translation>%1 값은 정확히 16진수 10자리여야 합니다. 기본 마스크를 쓰려면 설정하지 마십시오.</translation>
    </message>
</context>
<context>
    <name>korrin::CPrinterSetting</name>
    <message>
        <source>Configuration Settings</source>
        <translation>메모리 저장 다이얼로그</translation>
    </message>
    <message>
        <source>Save Modified Printer Settings</source>
        <translation>변경된 프린터 설정값 저장하기</translation>
    </message>
    <message>
        <source>Options Settings</source>
        <translation>프린터 옵션 설정</translation>
    </message>
    <message>
        <source>Serial Settings</source>
        <translation>시리얼 설정</translation>
    </message>
    <message>
        <source>Extended Options Settings</source>
        <translation>프린터 옵션 확장</translation>
    </message>
    <message>
        <source>Korean Extension</source>
        <translation>한국어 확장 기능</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>성공</translation>
    </message>
    <message>
        <source>Success to write Memory.</source>
        <translation>정상적으로 메모리에 저장되었습니다.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>에러</translation>
    </message>
    <message>
        <source>The printer does not answer.</source>
        <translation>프린터가 응답하지 않습니다.</translation>
    </message>
    <message>
        <source>The Ethernet address is not valid.</source>
        <translation>이더넷 주소가 올바르지 않습니다.</translation>
    </message>
    <message>
        <source>The printer sent a reply that Korrin cannot read.</source>
        <translation>프린터가 보낸 응답을 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>The printer did not take the settings: the link failed.</source>
        <translation>프린터가 설정을 받지 못했습니다: 연결이 끊어졌습니다.</translation>
    </message>
    <message>
        <source>Capture Data</source>
        <translation>데이터 캡처 기능</translation>
    </message>
    <message>
        <source>Capture Data</source>
        <comment>PX207</comment>
        <translation>데이터 캡처</translation>
    </message>
</context>
<context>
    <name>korrin::CPrinterTabOptions</name>
    <message>
        <source>Printer's Options Settings</source>
        <translation>프린터 옵션 설정</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>인쇄 농도</translation>
    </message>
    <message>
        <source>Paper Low Sensor</source>
        <translation>용지 거의 없음 확인</translation>
    </message>
    <message>
        <source>Auto Cutter</source>
        <translation>오토 커터</translation>
    </message>
    <message>
        <source>Beep time after cut</source>
        <translation>컷팅 후 Beep 시간</translation>
    </message>
    <message>
        <source>Printing width</source>
        <translation>인쇄 너비(폭)</translation>
    </message>
    <message>
        <source>180-Rotate Printing</source>
        <translation>180도 회전 인쇄</translation>
    </message>
    <message>
        <source>External Buzzer Setting</source>
        <translation>외장 멜로디</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>사용 안 함</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>사용</translation>
    </message>
    <message>
        <source>Partial Cut</source>
        <translation>부분 컷팅</translation>
    </message>
    <message>
        <source>Full Cut</source>
        <translation>전체 컷팅</translation>
    </message>
    <message>
        <source>None</source>
        <translation>사용 안 함</translation>
    </message>
    <message>
        <source>1-Second</source>
        <translation>1초</translation>
    </message>
    <message>
        <source>2-Second</source>
        <translation>2초</translation>
    </message>
    <message>
        <source>3-Second</source>
        <translation>3초</translation>
    </message>
    <message>
        <source>3-inch</source>
        <translation>3-인치</translation>
    </message>
    <message>
        <source>2-inch</source>
        <translation>2-인치</translation>
    </message>
    <message>
        <source>Printer's Options Settings #2</source>
        <translation>프린터 옵션 설정 2</translation>
    </message>
    <message>
        <source>Error beep </source>
        <translation>에러 비프</translation>
    </message>
    <message>
        <source>Cut melody </source>
        <translation>절단 시 멜로디</translation>
    </message>
    <message>
        <source>Melody kind </source>
        <translation>멜로디 종류</translation>
    </message>
    <message>
        <source>Cutting when cover close </source>
        <translation>커버 닫을 때 용지 절단</translation>
    </message>
    <message>
        <source>Font replace </source>
        <translation>내장 폰트 대체</translation>
    </message>
    <message>
        <source>Mac OS </source>
        <translation>Mac OS 연동</translation>
    </message>
    <message>
        <source>Re-stick paper </source>
        <translation>Re-stick 용지</translation>
    </message>
    <message>
        <source>Paper reduce </source>
        <translation>용지 절감</translation>
    </message>
    <message>
        <source>Line space reduce </source>
        <translation>줄 간격 설정</translation>
    </message>
    <message>
        <source>Line feed reduce </source>
        <translation>줄 공백 설정</translation>
    </message>
    <message>
        <source>Barcode height reduce </source>
        <translation>1D Barcode 높이 설정</translation>
    </message>
    <message>
        <source>Feeding length when cover close </source>
        <translation>커버 닫을 때 용지 피딩 값</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>해제</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>내장멜로디</translation>
    </message>
    <message>
        <source>External</source>
        <translation>외장멜로디</translation>
    </message>
    <message>
        <source>Select-1</source>
        <translation>종류-1</translation>
    </message>
    <message>
        <source>Select-2</source>
        <translation>종류-2</translation>
    </message>
    <message>
        <source>Select-3</source>
        <translation>종류-3</translation>
    </message>
</context>
<context>
    <name>korrin::CPrinterTabSerial</name>
    <message>
        <source>Model Information</source>
        <translation>연결된 프린터 정보</translation>
    </message>
    <message>
        <source>Model  : </source>
        <translation>모델명 : </translation>
    </message>
    <message>
        <source>Version : </source>
        <translation>버전 : </translation>
    </message>
    <message>
        <source>Default Code Page Settings</source>
        <translation>기본 코드 페이지 설정</translation>
    </message>
    <message>
        <source>Code Page : </source>
        <translation>코드 페이지 : </translation>
    </message>
    <message>
        <source>Printer's Serial Properties Settings</source>
        <translation>프린터 시리얼 속성 설정</translation>
    </message>
    <message>
        <source>BaudRate : </source>
        <translation>비트/초(&amp;B) : </translation>
    </message>
    <message>
        <source>Data Bits : </source>
        <translation>데이터 비트(&amp;D) : </translation>
    </message>
    <message>
        <source>Parity : </source>
        <translation>패리티(&amp;P) : </translation>
    </message>
    <message>
        <source>Stop Bits : </source>
        <translation>정지 비트(&amp;S) : </translation>
    </message>
    <message>
        <source>Flow Control : </source>
        <translation>흐름 제어(&amp;F) : </translation>
    </message>
    <message>
        <source>Ethernet Settings</source>
        <translation>이더넷 설정</translation>
    </message>
    <message>
        <source>IP Address :</source>
        <translation>IP 주소 :</translation>
    </message>
    <message>
        <source>Subnet :</source>
        <translation>서브넷 마스크 :</translation>
    </message>
    <message>
        <source>Gateway :</source>
        <translation>게이트웨이 :</translation>
    </message>
</context>
<context>
    <name>korrin::CPrinterTabKorean</name>
    <message>
        <source>Emulation</source>
        <translation>에뮬레이션</translation>
    </message>
    <message>
        <source>Hangul Code and Auto Melody</source>
        <translation>한글 코드 및 오토 멜로디</translation>
    </message>
    <message>
        <source>Hangul Code</source>
        <translation>한글 코드</translation>
    </message>
    <message>
        <source>Precomposed</source>
        <translation>완성형</translation>
    </message>
    <message>
        <source>Johab</source>
        <translation>조합형</translation>
    </message>
    <message>
        <source>Auto Melody</source>
        <translation>오토 멜로디</translation>
    </message>
    <message>
        <source>Melody Type</source>
        <translation>멜로디 종류</translation>
    </message>
</context>
<context>
    <name>korrin::CPrinterTabExtendedOption</name>
    <message>
        <source>Printer's Extended Options Settings</source>
        <translation>프린터 옵션 확장</translation>
    </message>
    <message>
        <source>Paper Width</source>
        <translation>용지 너비 설정</translation>
    </message>
    <message>
        <source>Back Feed</source>
        <translation>백피딩 설정</translation>
    </message>
    <message>
        <source>Taken Sensor</source>
        <translation>테이큰 센서</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>사용 안함</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>사용</translation>
    </message>
    <message>
        <source>Taken Sensor Detect Level</source>
        <translation>테이큰 센서 감지 레벨</translation>
    </message>
    <message>
        <source>Internal Melody Volume Level</source>
        <translation>내장 멜로디 볼륨</translation>
    </message>
    <message>
        <source>Print Language</source>
        <translation>언어 설정</translation>
    </message>
    <message>
        <source>Cut Mode</source>
        <translation>컷팅 모드</translation>
    </message>
</context>
<context>
    <name>korrin::CEtherConfig</name>
    <message>
        <source>Ethernet Printer Configuration 2.30</source>
        <translation>Tarvo Ethernet 프린터 설정 2.30</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>프로그램 종료</translation>
    </message>
    <message>
        <source>Searching printers</source>
        <translation>프린터 검색 기능</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>프린터 검색</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>읽어 오기</translation>
    </message>
    <message>
        <source>Search using MAC Address</source>
        <translation>MAC 주소를 사용하여 프린터 검색</translation>
    </message>
    <message>
        <source>Ethernet printer&apos;s Information</source>
        <translation>프린터 설정 정보</translation>
    </message>
    <message>
        <source>DHCP Setting(Use DHCP)</source>
        <translation>자동으로 IP 주소 받기(DHCP)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>저장하기</translation>
    </message>
    <message>
        <source>Test print</source>
        <translation>테스트 인쇄</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP 주소</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>서브넷 마스크</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>게이트웨이</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>포트</translation>
    </message>
    <message>
        <source>F/W Update</source>
        <translation>펌웨어 업데이트</translation>
    </message>
    <message>
        <source>Open Firmware</source>
        <translation>펌웨어 파일 열기</translation>
    </message>
    <message>
        <source>Firmware Update</source>
        <translation>펌웨어 업데이트</translation>
    </message>
    <message>
        <source>Update File Name : </source>
        <translation>펌웨어 파일 이름 : </translation>
    </message>
    <message>
        <source>connect timeout ERROR</source>
        <translation>연결 시간 초과 에러</translation>
    </message>
    <message>
        <source>select() ERROR</source>
        <translation>select() 에러</translation>
    </message>
    <message>
        <source>connect() ERROR</source>
        <translation>connect() 에러</translation>
    </message>
    <message>
        <source>socket() ERROR</source>
        <translation>socket() 에러</translation>
    </message>
    <message>
        <source>ioctl() ERROR</source>
        <translation>ioctl() 에러</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>에러</translation>
    </message>
    <message>
        <source>The network cards could not be listed: %1</source>
        <translation>네트워크 카드 목록을 읽을 수 없습니다: %1</translation>
    </message>
    <message>
        <source>No network card is up.</source>
        <translation>사용 중인 네트워크 카드가 없습니다.</translation>
    </message>
    <message>
        <source>No network card could open a socket on port %1.</source>
        <translation>포트 %1에서 소켓을 열 수 있는 네트워크 카드가 없습니다.</translation>
    </message>
    <message>
        <source>No printer answered.</source>
        <translation>응답한 프린터가 없습니다.</translation>
    </message>
    <message>
        <source>%1 (%2): %3 interface(s) answered</source>
        <translation>%1 (%2): 응답한 인터페이스 %3개</translation>
    </message>
    <message>
        <source>%1 (%2): no socket: %3</source>
        <translation>%1 (%2): 소켓을 열 수 없음: %3</translation>
    </message>
    <message>
        <source>%1 more interface(s) answered; the list holds %2.</source>
        <translation>인터페이스 %1개가 더 응답했습니다. 목록에는 %2개까지 들어갑니다.</translation>
    </message>
    <message>
        <source>The search could not be sent on any network card.</source>
        <translation>어느 네트워크 카드로도 검색 요청을 보내지 못했습니다.</translation>
    </message>
    <message>
        <source>%1 (%2): the search could not be sent: %3</source>
        <translation>%1 (%2): 검색 요청을 보내지 못함: %3</translation>
    </message>
    <message>
        <source>%1 (%2): %3 interface(s) answered; a request could not be sent: %4</source>
        <translation>%1 (%2): 응답한 인터페이스 %3개, 보내지 못한 요청 있음: %4</translation>
    </message>
    <message>
        <source>The test page did not go out whole.</source>
        <translation>테스트 페이지를 모두 보내지 못했습니다.</translation>
    </message>
    <message>
        <source>The selected interface is not in the list. Please search again.</source>
        <translation>선택한 인터페이스가 목록에 없습니다. 다시 검색해 주십시오.</translation>
    </message>
    <message>
        <source>The interface gave no verdict on the firmware.</source>
        <translation>인터페이스가 펌웨어에 대한 결과를 알려 주지 않았습니다.</translation>
    </message>
    <message>
        <source>Please input a valid IP address, subnet mask and gateway.</source>
        <translation>올바른 IP 주소, 서브넷 마스크, 게이트웨이를 입력해 주십시오.</translation>
    </message>
    <message>
        <source>Please input a TCP port from %1 to %2.</source>
        <translation>%1에서 %2 사이의 TCP 포트를 입력해 주십시오.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>경고</translation>
    </message>
    <message>
        <source>The firmware file is larger than %1 bytes.</source>
        <translation>펌웨어 파일이 %1 바이트보다 큽니다.</translation>
    </message>
    <message>
        <source>The connection to the printer was lost during the firmware download.</source>
        <translation>펌웨어 다운로드 중 프린터와의 연결이 끊어졌습니다.</translation>
    </message>
    <message>
        <source>The path of a firmware file must contain &quot;%1&quot; and &quot;%2&quot;.</source>
        <translation>펌웨어 파일의 경로에는 &quot;%1&quot;와 &quot;%2&quot;이 들어 있어야 합니다.</translation>
    </message>
    <message>
        <source>The firmware file is empty.</source>
        <translation>펌웨어 파일이 비어 있습니다.</translation>
    </message>
    <message>
        <source>The firmware file is not a regular file.</source>
        <translation>펌웨어 파일이 일반 파일이 아닙니다.</translation>
    </message>
</context>
<context>
    <name>korrin::CBluetoothSet</name>
    <message>
        <source>Bluetooth settings</source>
        <translation>Tarvo 블루투스 설정</translation>
    </message>
    <message>
        <source>Bluetooth Information</source>
        <translation>블루투스 장치 이름 설정</translation>
    </message>
    <message>
        <source>Get Bluetooth Information</source>
        <translation>블루투스 정보 읽어오기</translation>
    </message>
    <message>
        <source>BT Address</source>
        <translation>블루투스 주소</translation>
    </message>
    <message>
        <source>Bluetooth device name(Bluetooth ID)</source>
        <translation>블루투스 장치 이름(ID)</translation>
    </message>
    <message>
        <source>Save Bluetooth Information</source>
        <translation>블루투스 이름 저장하기</translation>
    </message>
    <message>
        <source>PIN Code Information</source>
        <translation>블루투스 핀코드 설정</translation>
    </message>
    <message>
        <source>PIN Code : </source>
        <translation>핀코드 : </translation>
    </message>
    <message>
        <source>Save Bluetooth PIN Code</source>
        <translation>블루투스 핀코드 저장하기</translation>
    </message>
    <message>
        <source>Discoverable Mode Information</source>
        <translation>블루투스 검색 기능 설정</translation>
    </message>
    <message>
        <source>Save Discoverable Mode</source>
        <translation>블루투스 검색 모드 저장하기</translation>
    </message>
    <message>
        <source>iOS auto connection Settings</source>
        <translation>iOS 자동 연결 기능</translation>
    </message>
    <message>
        <source>Enable auto connection</source>
        <translation>자동 연결 기능 설정</translation>
    </message>
    <message>
        <source>Disable auto connection</source>
        <translation>자동 연결 기능 해제</translation>
    </message>
    <message>
        <source>BLE Infomation</source>
        <translation>BLE 이름 설정</translation>
    </message>
    <message>
        <source>BLE Name </source>
        <translation>BLE 이름</translation>
    </message>
    <message>
        <source>Get BLE Name</source>
        <translation>BLE 이름 읽어오기</translation>
    </message>
    <message>
        <source>Save BLE Name</source>
        <translation>BLE 이름 저장하기</translation>
    </message>
    <message>
        <source>BLE (Bluetooth Low Energy) Settings</source>
        <translation>BLE (Bluetooth Low Energy) 설정 기능</translation>
    </message>
    <message>
        <source>Enable BLE</source>
        <translation>BLE 설정</translation>
    </message>
    <message>
        <source>Disable BLE</source>
        <translation>BLE 해제</translation>
    </message>
    <message>
        <source>Pairing Mode Settings</source>
        <translation>페어링 모드 설정 기능</translation>
    </message>
    <message>
        <source>Numeric Comparison Mode</source>
        <translation>Numeric Comparison 모드</translation>
    </message>
    <message>
        <source>Simple Pairing Mode</source>
        <translation>Simple Pairing 모드</translation>
    </message>
    <message>
        <source>Pincode Mode</source>
        <translation>Pincode 모드</translation>
    </message>
    <message>
        <source>Save Pairing Mode</source>
        <translation>페어링 모드 저장하기</translation>
    </message>
    <message>
        <source>Enable numeric comparison</source>
        <translation>Numeric comparison 설정</translation>
    </message>
    <message>
        <source>Disable numeric comparison</source>
        <translation>Numeric comparison 해제</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>종료</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>에러</translation>
    </message>
    <message>
        <source>Failed to read Bluetooth information.</source>
        <translation>블루투스 정보 읽어오기 실패</translation>
    </message>
    <message>
        <source>Bluetooth device name is up to 18 characters. !!!</source>
        <translation>블루투스 장치 이름이 최대 18문자 입니다. !!!</translation>
    </message>
    <message>
        <source>Failed to read BLE information.</source>
        <translation>BLE 정보 읽어오기 실패</translation>
    </message>
    <message>
        <source>The BLE name can be up to 18 characters.</source>
        <translation>BLE 이름은 최대 18문자 입니다.</translation>
    </message>
    <message>
        <source>The text contains characters the printer cannot store.</source>
        <translation>프린터에 저장할 수 없는 문자가 있습니다.</translation>
    </message>
    <message>
        <source>The printer did not take the setting: the link failed.</source>
        <translation>프린터가 설정을 받지 못했습니다: 연결이 끊어졌습니다.</translation>
    </message>
</context>
<context>
    <name>korrin::CPrinterTabCapture</name>
    <message>
        <source>Print Data Capture</source>
        <translation>인쇄 데이터 캡처</translation>
    </message>
    <message>
        <source>1. Enable Capture</source>
        <translation>1. 캡처 시작</translation>
    </message>
    <message>
        <source>2. Check End</source>
        <translation>2. 용지 절단 확인</translation>
    </message>
    <message>
        <source>2. Disable Capture &amp;&amp; Receive</source>
        <translation>2. 캡처 종료 &amp;&amp; 데이터 수신</translation>
    </message>
    <message>
        <source>3. Disable Capture &amp;&amp; Receive</source>
        <translation>3. 캡처 종료 &amp;&amp; 데이터 수신</translation>
    </message>
    <message>
        <source>3. Save</source>
        <translation>3. 저장하기</translation>
    </message>
    <message>
        <source>4. Save</source>
        <translation>4. 저장하기</translation>
    </message>
    <message>
        <source>Received Data Length : </source>
        <translation>받은 데이터 길이 : </translation>
    </message>
    <message>
        <source>Read Timeout (Data Length)</source>
        <translation>읽기 시간 초과 (데이터 길이)</translation>
    </message>
    <message>
        <source>Data capture is complete.</source>
        <translation>데이터 캡처가 완료되었습니다.</translation>
    </message>
    <message>
        <source>Data Capture</source>
        <translation>데이터 캡처</translation>
    </message>
    <message>
        <source>No data printed</source>
        <translation>출력된 데이터가 없습니다.</translation>
    </message>
    <message>
        <source>Read Timeout (Received Data)</source>
        <translation>읽기 시간 초과 (수신 데이터)</translation>
    </message>
    <message>
        <source>Data capture failed.</source>
        <translation>데이터 캡처에 실패하였습니다.</translation>
    </message>
    <message>
        <source>Failed to save PRN file</source>
        <translation>PRN 파일 저장 실패</translation>
    </message>
    <message>
        <source>Failed to save binary file</source>
        <translation>바이너리 파일 저장 실패</translation>
    </message>
    <message>
        <source>Data capture stopped at 262144 bytes, the most a capture holds: the rest was not received.</source>
        <translation>캡처할 수 있는 최대 크기인 262144바이트에서 데이터 캡처를 멈췄습니다. 나머지는 받지 못했습니다.</translation>
    </message>
</context>
<context>
    <name>korrin::CXprtSetting</name>
    <message>
        <source>Config</source>
        <translation>프린터 옵션</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>인터페이스</translation>
    </message>
    <message>
        <source>NV</source>
        <translation>NV 로고</translation>
    </message>
    <message>
        <source>BlackMark</source>
        <translation>블랙마크</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>에러</translation>
    </message>
    <message>
        <source>The printer did not take the setting.</source>
        <translation>프린터가 설정을 받지 않았습니다.</translation>
    </message>
    <message>
        <source>The printer did not take the logos.</source>
        <translation>프린터가 로고를 받지 않았습니다.</translation>
    </message>
</context>
<context>
    <name>korrin::XprtPage</name>
    <message>
        <source>Error</source>
        <translation>에러</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>에러</translation>
    </message>
    <message>
        <source>The printer cannot take this value.</source>
        <translation>프린터가 받을 수 없는 값입니다.</translation>
    </message>
</context>
<context>
    <name>korrin::CXprtConfig</name>
    <message>
        <source>Code Page</source>
        <translation>코드페이지</translation>
    </message>
    <message>
        <source>SET</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>컷팅</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>모드</translation>
    </message>
    <message>
        <source>Melody</source>
        <translation>멜로디</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>인쇄 농도</translation>
    </message>
    <message>
        <source>Beep Time After Cut</source>
        <translation>컷팅 후 비프 시간</translation>
    </message>
    <message>
        <source>ECO Mode</source>
        <translation>용지 절감 모드</translation>
    </message>
    <message>
        <source>Line Space</source>
        <translation>라인 간격</translation>
    </message>
    <message>
        <source>Line Feed</source>
        <translation>라인 피드</translation>
    </message>
    <message>
        <source>1D Barcode</source>
        <translation>바코드 높이</translation>
    </message>
    <message>
        <source>Font Replace</source>
        <translation>내장 폰트 대체</translation>
    </message>
    <message>
        <source>Buzzer</source>
        <translation>비프음</translation>
    </message>
    <message>
        <source>Paper Width / Char Per Line (Based on Font A)</source>
        <translation>용지 폭 / 라인 당 글자 수 (Font A 기준)</translation>
    </message>
    <message>
        <source>Cash Drawer When Cut</source>
        <translation>컷팅 시 Drawer 열기</translation>
    </message>
    <message>
        <source>Cover Close Cut</source>
        <translation>커버 닫은 후 컷팅</translation>
    </message>
    <message>
        <source>Near End Sensor</source>
        <translation>Near End 센서</translation>
    </message>
    <message>
        <source>Melody A</source>
        <translation>멜로디 A</translation>
    </message>
    <message>
        <source>Melody B</source>
        <translation>멜로디 B</translation>
    </message>
    <message>
        <source>Melody C</source>
        <translation>멜로디 C</translation>
    </message>
    <message>
        <source>Density - %1</source>
        <translation>인쇄 농도 - %1</translation>
    </message>
    <message>
        <source>%1 second</source>
        <translation>%1 초</translation>
    </message>
</context>
<context>
    <name>korrin::CXprtInterface</name>
    <message>
        <source>Serial</source>
        <translation>시리얼 포트</translation>
    </message>
    <message>
        <source>Baudrate</source>
        <translation>비트/초</translation>
    </message>
    <message>
        <source>SET</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>네트워크</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP 주소</translation>
    </message>
    <message>
        <source>Subnet</source>
        <translation>Subnet</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>Gateway</translation>
    </message>
    <message>
        <source>SET ALL(IP, Subnet, Gateway)</source>
        <translation>전체 설정 (IP, Subnet, Gateway)</translation>
    </message>
    <message>
        <source>USB Mode</source>
        <translation>USB 설정 모드</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB 모드</translation>
    </message>
    <message>
        <source>Virtual COM</source>
        <translation>가상 COM 모드</translation>
    </message>
    <message>
        <source>When changing the USB mode, the port changes and must be reconnected.
Do you want to change?</source>
        <translation>USB 모드 변경 시, 포트가 변경되기 때문에 다시 연결해야합니다.
변경하시겠습니까?</translation>
    </message>
    <message>
        <source>Please check the address value.</source>
        <translation>입력하신 주소 값을 확인해주세요.</translation>
    </message>
</context>
<context>
    <name>korrin::CXprtNV</name>
    <message>
        <source>Normal</source>
        <translation>원본 크기</translation>
    </message>
    <message>
        <source>Width X2</source>
        <translation>너비 X2</translation>
    </message>
    <message>
        <source>Height X2</source>
        <translation>높이 X2</translation>
    </message>
    <message>
        <source>Width&amp;&amp;Height X2</source>
        <translation>너비&amp;&amp;높이 X2</translation>
    </message>
    <message>
        <source>The file is not a bitmap (BMP) file.</source>
        <translation>비트맵(BMP) 파일이 아닙니다.</translation>
    </message>
    <message>
        <source>Compressed bitmaps are not supported.</source>
        <translation>압축된 비트맵은 지원하지 않습니다.</translation>
    </message>
    <message>
        <source>The image is too large. A logo can be at most %1 x %1 pixels and %2 bytes.</source>
        <translation>이미지가 너무 큽니다. 로고는 최대 %1 x %1 픽셀, %2 바이트까지 저장할 수 있습니다.</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>파일을 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>Dots the printer will print</source>
        <translation>프린터가 인쇄할 도트</translation>
    </message>
    <message>
        <source>File Open</source>
        <translation>파일 열기</translation>
    </message>
    <message>
        <source>IMAGE SIZE</source>
        <translation>이미지 크기</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>너비</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>높이</translation>
    </message>
    <message>
        <source>PRINT</source>
        <translation>NV 로고 인쇄</translation>
    </message>
    <message>
        <source>NV Logo Print</source>
        <translation>인쇄</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>다운로드</translation>
    </message>
    <message>
        <source>Delete All NV</source>
        <translation>모든 NV 로고 삭제</translation>
    </message>
    <message>
        <source>The logos need %1 bytes, more than the %2 bytes of the logo memory. These do not fit: %3</source>
        <translation>로고에 %1 바이트가 필요하지만 로고 메모리는 %2 바이트입니다. 들어가지 않는 로고: %3</translation>
    </message>
</context>
<context>
    <name>korrin::CXprtBlackMark</name>
    <message>
        <source>Using BlackMark</source>
        <translation>블랙마크 사용유무</translation>
    </message>
    <message>
        <source>Test BlackMark</source>
        <translation>인쇄 테스트</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>감도</translation>
    </message>
    <message>
        <source>BlackMark</source>
        <translation>블랙마크</translation>
    </message>
    <message>
        <source>ENABLE</source>
        <translation>활성화</translation>
    </message>
    <message>
        <source>DISABLE</source>
        <translation>비활성화</translation>
    </message>
    <message>
        <source>Print Sample</source>
        <translation>샘플 인쇄</translation>
    </message>
    <message>
        <source>Feed to next cut position</source>
        <translation>컷팅 위치 테스트</translation>
    </message>
    <message>
        <source>Set distance between BlackMarks</source>
        <translation>블랙마크 사이 간격 설정</translation>
    </message>
    <message>
        <source>Set cutting position from BlackMark = F</source>
        <translation>블랙마크 기준으로 컷팅위치 설정 = F</translation>
    </message>
    <message>
        <source>Set print position from cutting position = E</source>
        <translation>컷팅위치 기준 출력위치 설정 = E</translation>
    </message>
    <message>
        <source>*CAUTION: F &lt;= E -13
If the conditions are not met, it may not operate properly.</source>
        <translation>*CAUTION : F &lt;= E -13 
조건이 맞지 않는 경우, 정상동작하지 않을 수 있습니다.</translation>
    </message>
    <message>
        <source>Please check Distance Between BlackMarks value</source>
        <translation>입력하신 블랙마크 사이 간격 값을 확인해주세요.</translation>
    </message>
    <message>
        <source>The Distance Between BlackMarks value must be 1 to 1000.</source>
        <translation>블랙마크 사이 간격 값은 1에서 1000 사이여야 합니다.</translation>
    </message>
    <message>
        <source>Please check Print Position value</source>
        <translation>입력하신 출력위치 값을 확인해주세요.</translation>
    </message>
    <message>
        <source>The Print Position value cannot be less than 13 or greater than 100.</source>
        <translation>Print Position 값은 13보다 작거나 100보다 클 수 없습니다.</translation>
    </message>
    <message>
        <source>Please check the Cut Position or Print Position input value.</source>
        <translation>입력하신 컷팅위치 또는 출력위치 값을 확인해주세요.</translation>
    </message>
    <message>
        <source>Cut Position value must be less than or equal to Print Position minus 13.</source>
        <translation>컷팅위치 값은 출력위치에서 13을 뺀 값보다 작거나 같아야합니다.</translation>
    </message>
    <message>
        <source>Cut Position cannot be smaller than -18.</source>
        <translation>Cut Position 은 -18 보다 작을 수 없습니다.</translation>
    </message>
    <message>
        <source>The Cut Position value is too large.</source>
        <translation>컷팅위치 값이 너무 큽니다.</translation>
    </message>
</context>
<context>
    <name>korrin::CWiFiSettings</name>
    <message>
        <source>Wi-Fi(Embedded Module) Printer Configuration 1.02</source>
        <translation>Tarvo Wi-Fi(내장 Type) 프린터 설정 유틸리티 1.02</translation>
    </message>
    <message>
        <source>Port and Wi-Fi Information</source>
        <translation>프린터 연결 포트 및 Wi-Fi 정보</translation>
    </message>
    <message>
        <source>Port Information</source>
        <translation>프린터 연결 포트 정보</translation>
    </message>
    <message>
        <source>Open Port</source>
        <translation>포트 열기</translation>
    </message>
    <message>
        <source>Close Port</source>
        <translation>포트 닫기</translation>
    </message>
    <message>
        <source>Get Wi-Fi Information</source>
        <translation>Wi-Fi 정보 읽어오기</translation>
    </message>
    <message>
        <source>Save Wi-Fi Information</source>
        <translation>Wi-Fi 정보 저장하기</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Wi-Fi 종료</translation>
    </message>
    <message>
        <source>Reset (Factory Settings)</source>
        <translation>초기화</translation>
    </message>
    <message>
        <source>Wi-Fi Information</source>
        <translation>Wi-Fi 정보</translation>
    </message>
    <message>
        <source>DHCP Settings</source>
        <translation>자동으로 IP 주소 받기(DHCP)</translation>
    </message>
    <message>
        <source>Wi-Fi Mode : </source>
        <translation>Wi-Fi 모드 : </translation>
    </message>
    <message>
        <source>Wi-Fi Channel : </source>
        <translation>Wi-Fi 채널 : </translation>
    </message>
    <message>
        <source>Wi-Fi Encryption : </source>
        <translation>Wi-Fi 데이터 암호화 : </translation>
    </message>
    <message>
        <source>Wi-Fi Authentication : </source>
        <translation>Wi-Fi 인증 : </translation>
    </message>
    <message>
        <source>Using KEY ID : </source>
        <translation>사용할 키 ID : </translation>
    </message>
    <message>
        <source>KEY ID 1 : </source>
        <translation>키 ID 1 : </translation>
    </message>
    <message>
        <source>KEY ID 2 : </source>
        <translation>키 ID 2 : </translation>
    </message>
    <message>
        <source>KEY ID 3 : </source>
        <translation>키 ID 3 : </translation>
    </message>
    <message>
        <source>KEY ID 4 : </source>
        <translation>키 ID 4 : </translation>
    </message>
    <message>
        <source>KEY ID 1</source>
        <translation>키 ID 1</translation>
    </message>
    <message>
        <source>KEY ID 2</source>
        <translation>키 ID 2</translation>
    </message>
    <message>
        <source>KEY ID 3</source>
        <translation>키 ID 3</translation>
    </message>
    <message>
        <source>KEY ID 4</source>
        <translation>키 ID 4</translation>
    </message>
    <message>
        <source>WPA Authentication</source>
        <translation>WPA 정보</translation>
    </message>
    <message>
        <source>WPA Authentication : </source>
        <translation>WPA 인증 : </translation>
    </message>
    <message>
        <source>WPA Encryption : </source>
        <translation>WPA 암호화 : </translation>
    </message>
    <message>
        <source>WPA Key : </source>
        <translation>WPA 키 : </translation>
    </message>
    <message>
        <source>WPA Key is a write-only. The input range is 8 to 63 ASCII or 64 hex characters</source>
        <translation>WPA 키는 8 ~ 64 문자입니다.</translation>
    </message>
    <message>
        <source>Wi-Fi 5GHz Information</source>
        <translation>Wi-Fi 5GHz 정보</translation>
    </message>
    <message>
        <source>Country Name : </source>
        <translation>국가 이름 : </translation>
    </message>
    <message>
        <source>Wi-Fi Country Channel : </source>
        <translation>국가 지원 채널 : </translation>
    </message>
    <message>
        <source>Progress : </source>
        <translation>진행율 : </translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>에러</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>에러</translation>
    </message>
    <message>
        <source>The port(%1) is already occupied in windows printer driver(%2).

So, please change your printer driver port from %1 to other port

and execute again.</source>
        <translation>포트(%1)가 프린터 드라이버(%2)에서 사용 중입니다.

프린터 드라이버의 포트를 다른 포트로 변경 후

유틸리티를 다시 실행해 주세요.</translation>
    </message>
    <message>
        <source>USB Port Open Failed !!!</source>
        <translation>USB 포트 열기 실패 !!!</translation>
    </message>
    <message>
        <source>Open Port Failed !!!</source>
        <translation>시리얼 포트 열기 실패 !!!</translation>
    </message>
    <message>
        <source>Open USB Failed !!!</source>
        <translation>USB 포트 열기 실패 !!!</translation>
    </message>
    <message>
        <source>Reading Error!!!</source>
        <translation>읽어오기 실패!!!</translation>
    </message>
    <message>
        <source>Syntex Error!!!</source>
        <translation>데이터 구조 에러!!!</translation>
    </message>
    <message>
        <source>The module&apos;s answer could not be read. Read the settings again to see what the module stored.</source>
        <translation>모듈의 응답을 읽을 수 없습니다. 모듈에 저장된 값을 확인하려면 설정을 다시 읽어 주세요.</translation>
    </message>
    <message>
        <source>The WPS request did not reach the module: the link failed.</source>
        <translation>WPS 요청을 모듈에 보내지 못했습니다: 연결이 끊어졌습니다.</translation>
    </message>
    <message>
        <source>The factory reset did not reach the module: the link failed.</source>
        <translation>초기화 요청을 모듈에 보내지 못했습니다: 연결이 끊어졌습니다.</translation>
    </message>
    <message>
        <source>The module was not told to leave settings mode: the link failed. It may still be in settings mode.</source>
        <translation>모듈에 설정 모드 종료 명령을 보내지 못했습니다: 연결이 끊어졌습니다. 모듈이 아직 설정 모드일 수 있습니다.</translation>
    </message>
    <message>
        <source>TV_WIFI.ini could not be written: the Wi-Fi settings were not exported.</source>
        <translation>TV_WIFI.ini 파일에 쓰지 못했습니다: Wi-Fi 설정을 내보내지 못했습니다.</translation>
    </message>
    <message>
        <source>TV_WIFI.ini was left as it was: a value holds a line break or another control character, which the file cannot hold.</source>
        <translation>TV_WIFI.ini 파일을 그대로 두었습니다: 파일에 넣을 수 없는 줄바꿈이나 다른 제어 문자가 값에 있습니다.</translation>
    </message>
    <message>
        <source>The TCP port must be a number from 0 to 65535.</source>
        <translation>TCP 포트는 0에서 65535 사이의 숫자여야 합니다.</translation>
    </message>
    <message>
        <source>Wi-Fi Country Channel shows no channel: choose a country and one of its channels for the 5 GHz band.</source>
        <translation>국가 지원 채널에 선택된 채널이 없습니다: 5GHz 대역에 사용할 국가와 채널을 선택해 주세요.</translation>
    </message>
    <message>
        <source>%1 holds a character the printer cannot store.</source>
        <translation>%1에 프린터에 저장할 수 없는 문자가 있습니다.</translation>
    </message>
    <message>
        <source>%1 takes at most 64 characters.</source>
        <translation>%1은(는) 최대 64자까지 입력할 수 있습니다.</translation>
    </message>
    <message>
        <source>%1 cannot hold a space: the module ends the value at its first space.</source>
        <translation>%1에는 공백을 넣을 수 없습니다. 모듈은 첫 공백에서 값을 끝냅니다.</translation>
    </message>
    <message>
        <source>%1 cannot hold a line break or another control character.</source>
        <translation>%1에는 줄바꿈이나 다른 제어 문자를 넣을 수 없습니다.</translation>
    </message>
    <message>
        <source>WPA Key</source>
        <translation>WPA 키</translation>
    </message>
    <message>
        <source>This model does not support Ad-hoc mode.</source>
        <translation>해당 모델은 Ad-hoc 모드를 지원하지 않습니다.</translation>
    </message>
    <message>
        <source>Only WPA and None are supported for Encryption of 5GHz</source>
        <translation>5GHz(암호화)는 none과 WPA만 지원합니다.</translation>
    </message>
</context>
<context>
    <name>korrin::PortDiagnosis</name>
    <message>
        <source>%1 (pid %2) holds %3.</source>
        <translation>%1(pid %2)이(가) %3을(를) 열고 있습니다.</translation>
    </message>
    <message>
        <source>%1 belongs to the group %2, mode %3.</source>
        <translation>%1은(는) %2 그룹 소유이며 모드는 %3입니다.</translation>
    </message>
    <message>
        <source>%1 does not exist.</source>
        <translation>%1이(가) 없습니다.</translation>
    </message>
    <message>
        <source>%1 holds no USB device %2.</source>
        <translation>%1에 USB 장치 %2이(가) 없습니다.</translation>
    </message>
    <message>
        <source>--baud %1</source>
        <translation>--baud %1</translation>
    </message>
    <message>
        <source>A print queue uses the port.</source>
        <translation>인쇄 대기열이 이 포트를 사용합니다.</translation>
    </message>
    <message>
        <source>Another driver holds the USB printer.</source>
        <translation>다른 드라이버가 USB 프린터를 잡고 있습니다.</translation>
    </message>
    <message>
        <source>Another program has the device file open.</source>
        <translation>다른 프로그램이 장치 파일을 열고 있습니다.</translation>
    </message>
    <message>
        <source>Choose a port whose device file exists: ls /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*</source>
        <translation>장치 파일이 있는 포트를 선택하십시오: ls /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*</translation>
    </message>
    <message>
        <source>Close %1, or end it: kill %2</source>
        <translation>%1을(를) 닫거나 종료하십시오: kill %2</translation>
    </message>
    <message>
        <source>Connect the adapter; if the file still does not appear, load its driver: sudo modprobe ftdi_sio (or pl2303, ch341, cp210x)</source>
        <translation>어댑터를 연결하십시오. 그래도 파일이 나타나지 않으면 드라이버를 읽어 들이십시오: sudo modprobe ftdi_sio (또는 pl2303, ch341, cp210x)</translation>
    </message>
    <message>
        <source>Connect the printer and switch it on; if the file still does not appear: sudo modprobe cdc_acm</source>
        <translation>프린터를 연결하고 전원을 켜십시오. 그래도 파일이 나타나지 않으면: sudo modprobe cdc_acm</translation>
    </message>
    <message>
        <source>Connect the printer and switch it on; lsusb lists what is connected.</source>
        <translation>프린터를 연결하고 전원을 켜십시오. 연결된 장치는 lsusb로 볼 수 있습니다.</translation>
    </message>
    <message>
        <source>Let the user at the screen use it with a udev rule: echo &apos;SUBSYSTEM==&quot;usbmisc&quot;, KERNEL==&quot;lp*&quot;, TAG+=&quot;uaccess&quot;&apos; | sudo tee /etc/udev/rules.d/70-korrin-printer.rules &amp;&amp; sudo udevadm trigger</source>
        <translation>udev 규칙으로 화면 앞의 사용자가 쓸 수 있게 하십시오: echo &apos;SUBSYSTEM==&quot;usbmisc&quot;, KERNEL==&quot;lp*&quot;, TAG+=&quot;uaccess&quot;&apos; | sudo tee /etc/udev/rules.d/70-korrin-printer.rules &amp;&amp; sudo udevadm trigger</translation>
    </message>
    <message>
        <source>ModemManager (pid %1) runs and opens ttyACM devices such as %2 to probe them.</source>
        <translation>ModemManager(pid %1)가 실행 중이며 %2 같은 ttyACM 장치를 열어 검사합니다.</translation>
    </message>
    <message>
        <source>ModemManager may take the device for a modem.</source>
        <translation>ModemManager가 이 장치를 모뎀으로 여길 수 있습니다.</translation>
    </message>
    <message>
        <source>No driver holds the USB printer.</source>
        <translation>USB 프린터를 잡고 있는 드라이버가 없습니다.</translation>
    </message>
    <message>
        <source>No supported USB printer is connected.</source>
        <translation>지원하는 USB 프린터가 연결되어 있지 않습니다.</translation>
    </message>
    <message>
        <source>Nothing answers at %1 baud; the printer answers at %2 baud.</source>
        <translation>%1 baud에서는 응답이 없고, 프린터는 %2 baud에서 응답합니다.</translation>
    </message>
    <message>
        <source>Switch the printer on and check the cable; its self-test page shows the serial settings it expects.</source>
        <translation>프린터 전원을 켜고 케이블을 확인하십시오. 자가 진단 인쇄에 프린터의 시리얼 설정이 나옵니다.</translation>
    </message>
    <message>
        <source>The USB device %1 (%2) has no driver.</source>
        <translation>USB 장치 %1 (%2)에 드라이버가 없습니다.</translation>
    </message>
    <message>
        <source>The device file is missing.</source>
        <translation>장치 파일이 없습니다.</translation>
    </message>
    <message>
        <source>The interface %1 (%2) is held by %3, not usblp.</source>
        <translation>인터페이스 %1 (%2)을(를) usblp가 아닌 %3이(가) 잡고 있습니다.</translation>
    </message>
    <message>
        <source>The port opens, but the identity query gets no answer at %1 baud.</source>
        <translation>포트는 열리지만 %1 baud에서 모델 확인 명령에 응답이 없습니다.</translation>
    </message>
    <message>
        <source>The printer answers at another baud rate.</source>
        <translation>프린터가 다른 baud rate에서 응답합니다.</translation>
    </message>
    <message>
        <source>The printer answers at no baud rate.</source>
        <translation>프린터가 어떤 baud rate에서도 응답하지 않습니다.</translation>
    </message>
    <message>
        <source>The queue %1 sends to %2</source>
        <translation>인쇄 대기열 %1이(가) %2(으)로 보냅니다</translation>
    </message>
    <message>
        <source>You may not read and write the device file.</source>
        <translation>장치 파일을 읽고 쓸 권한이 없습니다.</translation>
    </message>
    <message>
        <source>echo &apos;SUBSYSTEM==&quot;tty&quot;, KERNEL==&quot;%1&quot;, ENV{ID_MM_DEVICE_IGNORE}=&quot;1&quot;&apos; | sudo tee /etc/udev/rules.d/70-korrin-modem.rules &amp;&amp; sudo udevadm trigger; or: sudo systemctl stop ModemManager</source>
        <translation>echo &apos;SUBSYSTEM==&quot;tty&quot;, KERNEL==&quot;%1&quot;, ENV{ID_MM_DEVICE_IGNORE}=&quot;1&quot;&apos; | sudo tee /etc/udev/rules.d/70-korrin-modem.rules &amp;&amp; sudo udevadm trigger; 또는: sudo systemctl stop ModemManager</translation>
    </message>
    <message>
        <source>echo -n %1 | sudo tee /sys/bus/usb/drivers/%2/unbind &amp;&amp; sudo modprobe usblp &amp;&amp; echo -n %1 | sudo tee /sys/bus/usb/drivers/usblp/bind</source>
        <translation>echo -n %1 | sudo tee /sys/bus/usb/drivers/%2/unbind &amp;&amp; sudo modprobe usblp &amp;&amp; echo -n %1 | sudo tee /sys/bus/usb/drivers/usblp/bind</translation>
    </message>
    <message>
        <source>sudo chmod a+rw %1 (until it is made again)</source>
        <translation>sudo chmod a+rw %1 (장치 파일이 다시 만들어질 때까지)</translation>
    </message>
    <message>
        <source>sudo lpadmin -x %1</source>
        <translation>sudo lpadmin -x %1</translation>
    </message>
    <message>
        <source>sudo modprobe parport_pc lp</source>
        <translation>sudo modprobe parport_pc lp</translation>
    </message>
    <message>
        <source>sudo modprobe usblp</source>
        <translation>sudo modprobe usblp</translation>
    </message>
    <message>
        <source>sudo usermod -aG %2 $USER, then log in again</source>
        <translation>sudo usermod -aG %2 $USER 후 다시 로그인하십시오</translation>
    </message>
    <message>
        <source>sudo usermod -aG %2 $USER, then log in again; or let the user at the screen use it with a udev rule: echo &apos;SUBSYSTEM==&quot;usbmisc&quot;, KERNEL==&quot;lp*&quot;, TAG+=&quot;uaccess&quot;&apos; | sudo tee /etc/udev/rules.d/70-korrin-printer.rules &amp;&amp; sudo udevadm trigger</source>
        <translation>sudo usermod -aG %2 $USER 후 다시 로그인하십시오. 또는 udev 규칙으로 화면 앞의 사용자가 쓸 수 있게 하십시오: echo &apos;SUBSYSTEM==&quot;usbmisc&quot;, KERNEL==&quot;lp*&quot;, TAG+=&quot;uaccess&quot;&apos; | sudo tee /etc/udev/rules.d/70-korrin-printer.rules &amp;&amp; sudo udevadm trigger</translation>
    </message>
</context>
<context>
    <name>korrin::cli</name>
    <message>
        <source>%1: the PIN takes at most %2 characters.</source>
        <translation>%1: PIN은 최대 %2자입니다.</translation>
    </message>
    <message>
        <source>%1: the first line holds no PIN.</source>
        <translation>%1: 첫 줄에 PIN이 없습니다.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no printer: give COM1-COM49, a serial device such as /dev/ttyUSB0, LPT1-LPT3, USB or an IPv4 address.</source>
        <translation>&quot;%1&quot;은(는) 프린터가 아닙니다: COM1-COM49, /dev/ttyUSB0 같은 시리얼 장치, LPT1-LPT3, USB 또는 IPv4 주소를 지정하십시오.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no setting.</source>
        <translation>&quot;%1&quot;(이)라는 설정은 없습니다.</translation>
    </message>
    <message>
        <source>&quot;,&quot; or &quot;]&quot; was expected.</source>
        <translation>&quot;,&quot; 또는 &quot;]&quot;이(가) 와야 합니다.</translation>
    </message>
    <message>
        <source>&quot;,&quot; or &quot;}&quot; was expected.</source>
        <translation>&quot;,&quot; 또는 &quot;}&quot;이(가) 와야 합니다.</translation>
    </message>
    <message>
        <source>&quot;:&quot; was expected.</source>
        <translation>&quot;:&quot;이(가) 와야 합니다.</translation>
    </message>
    <message>
        <source>%1 does not take %2.</source>
        <translation>%1에 %2을(를) 줄 수 없습니다.</translation>
    </message>
    <message>
        <source>%1 does not take this value.</source>
        <translation>%1에 이 값을 줄 수 없습니다.</translation>
    </message>
    <message>
        <source>%1 is a command-string printer; this command is for direct-command printers.</source>
        <translation>%1은(는) command-string 프린터입니다. 이 명령은 direct-command 프린터용입니다.</translation>
    </message>
    <message>
        <source>%1 is no JSON object of settings, such as {&quot;cut-type&quot;: &quot;full&quot;}.</source>
        <translation>%1은(는) {&quot;cut-type&quot;: &quot;full&quot;} 같은 설정의 JSON 객체가 아닙니다.</translation>
    </message>
    <message>
        <source>%1 is no regular file.</source>
        <translation>%1은(는) 일반 파일이 아닙니다.</translation>
    </message>
    <message>
        <source>%1 is no settings profile</source>
        <translation>%1은(는) 설정 프로파일이 아닙니다</translation>
    </message>
    <message>
        <source>%1 is not one of: %2.</source>
        <translation>%1은(는) 다음 중 하나가 아닙니다: %2.</translation>
    </message>
    <message>
        <source>%1 is read and saved under a Korean locale only, as the settings window shows it.</source>
        <translation>%1은(는) 설정 창처럼 한국어 로케일에서만 읽고 저장합니다.</translation>
    </message>
    <message>
        <source>%1 is too large: a file of its kind holds at most %2 bytes.</source>
        <translation>%1은(는) 너무 큽니다. 이런 종류의 파일은 최대 %2바이트입니다.</translation>
    </message>
    <message>
        <source>%1 takes: %2</source>
        <translation>%1에 줄 수 있는 값: %2</translation>
    </message>
    <message>
        <source>%1 would cut off the link to %2; change it over another link.</source>
        <translation>%1을(를) 바꾸면 %2와(과)의 연결이 끊어집니다. 다른 연결로 바꾸십시오.</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is no secret of the Wi-Fi module (wep_key, wpa_key, eap_password, each a text).</source>
        <translation>%1: &quot;%2&quot;은(는) Wi-Fi 모듈의 비밀 값이 아닙니다 (wep_key, wpa_key, eap_password, 각각 텍스트).</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not a number it takes.</source>
        <translation>%1: &quot;%2&quot;은(는) 줄 수 있는 숫자가 아닙니다.</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; is not one of its values.</source>
        <translation>%1: &quot;%2&quot;은(는) 줄 수 있는 값이 아닙니다.</translation>
    </message>
    <message>
        <source>%1: &quot;%2&quot; names more than one; give its number (see &apos;korrin-cli direct list&apos;).</source>
        <translation>%1: &quot;%2&quot;은(는) 여러 개를 가리킵니다. 번호를 주십시오 (&apos;korrin-cli direct list&apos; 참고).</translation>
    </message>
    <message>
        <source>%1: a JSON object of secrets is expected.</source>
        <translation>%1: 비밀 값의 JSON 객체가 필요합니다.</translation>
    </message>
    <message>
        <source>%1: baud rates</source>
        <translation>%1: baud rate</translation>
    </message>
    <message>
        <source>%1: the JSON holds more than %2 names.</source>
        <translation>%1: JSON에 이름이 %2개보다 많습니다.</translation>
    </message>
    <message>
        <source>%1: the JSON is nested deeper than %2 levels.</source>
        <translation>%1: JSON이 %2단계보다 깊게 중첩되어 있습니다.</translation>
    </message>
    <message>
        <source>%1: the text is no JSON.</source>
        <translation>%1: JSON이 아닙니다.</translation>
    </message>
    <message>
        <source>%1: this printer (%2) has no such setting.</source>
        <translation>%1: 이 프린터(%2)에는 이 설정이 없습니다.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is no direct setting. See &apos;korrin-cli direct list&apos;.</source>
        <translation>&apos;%1&apos;(이)라는 direct 설정은 없습니다. &apos;korrin-cli direct list&apos;를 참고하십시오.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a command. See &apos;korrin-cli --help&apos;.</source>
        <translation>&apos;%1&apos;은(는) 명령이 아닙니다. &apos;korrin-cli --help&apos;를 참고하십시오.</translation>
    </message>
    <message>
        <source>A PIN on the command line can be read by every user of this computer: give it with --pin-file FILE or --pin-stdin instead.</source>
        <translation>명령줄의 PIN은 이 컴퓨터의 모든 사용자가 볼 수 있습니다: 대신 --pin-file FILE 또는 --pin-stdin으로 지정하십시오.</translation>
    </message>
    <message>
        <source>A Wi-Fi profile is a JSON object of named fields.</source>
        <translation>Wi-Fi 프로파일은 이름 붙은 항목의 JSON 객체입니다.</translation>
    </message>
    <message>
        <source>A printer stores at most %1 logos.</source>
        <translation>프린터에는 로고를 최대 %1개 저장할 수 있습니다.</translation>
    </message>
    <message>
        <source>A profile is one JSON object of settings.</source>
        <translation>프로파일은 설정의 JSON 객체 하나입니다.</translation>
    </message>
    <message>
        <source>A serial link carries no captured data back; nothing was saved.</source>
        <translation>시리얼 연결로는 캡처한 데이터를 받을 수 없어 아무것도 저장하지 않았습니다.</translation>
    </message>
    <message>
        <source>Bluetooth settings travel over a serial port or USB only.</source>
        <translation>Bluetooth 설정은 시리얼 포트나 USB로만 보낼 수 있습니다.</translation>
    </message>
    <message>
        <source>Cannot read %1.</source>
        <translation>%1을(를) 읽을 수 없습니다.</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>%1에 쓸 수 없습니다</translation>
    </message>
    <message>
        <source>Cannot write %1.</source>
        <translation>%1에 쓸 수 없습니다.</translation>
    </message>
    <message>
        <source>Firmware download</source>
        <translation>펌웨어 다운로드</translation>
    </message>
    <message>
        <source>It holds a number too large to read.</source>
        <translation>읽을 수 없을 만큼 큰 숫자가 있습니다.</translation>
    </message>
    <message>
        <source>It takes: %1</source>
        <translation>줄 수 있는 값: %1</translation>
    </message>
    <message>
        <source>Name at least one setting to save.</source>
        <translation>저장할 설정을 하나 이상 지정하십시오.</translation>
    </message>
    <message>
        <source>Name the printer: --port, --lpt, --usb, --ip or --targets.</source>
        <translation>프린터를 지정하십시오: --port, --lpt, --usb, --ip 또는 --targets.</translation>
    </message>
    <message>
        <source>No interface %1 answered the search.</source>
        <translation>검색에 응답한 인터페이스 중 %1이(가) 없습니다.</translation>
    </message>
    <message>
        <source>PIN: </source>
        <translation>PIN: </translation>
    </message>
    <message>
        <source>The firmware of the interface %1 at %2 (now %3) is to be replaced with %4 (%5 bytes).</source>
        <translation>%2의 인터페이스 %1의 펌웨어(현재 %3)를 %4(%5 바이트)로 바꿉니다.</translation>
    </message>
    <message>
        <source>The secrets as a JSON object, then Ctrl-D: </source>
        <translation>비밀 값을 JSON 객체로 입력한 뒤 Ctrl-D: </translation>
    </message>
    <message>
        <source>This command asks before it changes the printer, and there is no terminal to ask on: add --yes to go on without asking.</source>
        <translation>이 명령은 프린터를 바꾸기 전에 확인을 묻지만 물어볼 터미널이 없습니다: 묻지 않고 진행하려면 --yes를 붙이십시오.</translation>
    </message>
    <message>
        <source>Go on? [y/N] </source>
        <translation>계속하시겠습니까? [y/N] </translation>
    </message>
    <message>
        <source>Nothing stands between you and the printer.</source>
        <translation>프린터 연결을 막는 문제가 없습니다.</translation>
    </message>
    <message>
        <source>Print data capture works over a serial port or USB only.</source>
        <translation>인쇄 데이터 캡처는 시리얼 포트나 USB로만 할 수 있습니다.</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>읽는 중</translation>
    </message>
    <message>
        <source>Reading the settings</source>
        <translation>설정을 읽는 중</translation>
    </message>
    <message>
        <source>Receiving</source>
        <translation>받는 중</translation>
    </message>
    <message>
        <source>Saving the settings</source>
        <translation>설정을 저장하는 중</translation>
    </message>
    <message>
        <source>Storing logos</source>
        <translation>로고를 저장하는 중</translation>
    </message>
    <message>
        <source>The Wi-Fi module is reached over a serial port or USB only.</source>
        <translation>Wi-Fi 모듈은 시리얼 포트나 USB로만 연결할 수 있습니다.</translation>
    </message>
    <message>
        <source>The Wi-Fi module is to be reset to its factory settings.</source>
        <translation>Wi-Fi 모듈을 공장 초기값으로 되돌립니다.</translation>
    </message>
    <message>
        <source>Not confirmed. Nothing was done.</source>
        <translation>확인하지 않았습니다. 아무것도 하지 않았습니다.</translation>
    </message>
    <message>
        <source>The job stopped on an error the program did not expect.</source>
        <translation>프로그램이 예상하지 못한 오류로 작업이 중단되었습니다.</translation>
    </message>
    <message>
        <source>The profile is for %1 printers; this printer is a %2.</source>
        <translation>이 프로파일은 %1 프린터용이고, 이 프린터는 %2입니다.</translation>
    </message>
    <message>
        <source>The settings are: %1</source>
        <translation>설정 항목: %1</translation>
    </message>
    <message>
        <source>This command works on one printer at a time.</source>
        <translation>이 명령은 한 번에 프린터 한 대에서만 실행됩니다.</translation>
    </message>
    <message>
        <source>This model&apos;s capture has no Check End step.</source>
        <translation>이 모델의 캡처에는 Check End 단계가 없습니다.</translation>
    </message>
    <message>
        <source>This printer takes its settings as direct commands, which &apos;korrin-cli settings&apos; does not send.</source>
        <translation>이 프린터는 설정을 direct 명령으로 받습니다. &apos;korrin-cli settings&apos;는 direct 명령을 보내지 않습니다.</translation>
    </message>
    <message>
        <source>This printer&apos;s settings window has no print data capture.</source>
        <translation>이 프린터의 설정 창에는 인쇄 데이터 캡처가 없습니다.</translation>
    </message>
    <message>
        <source>Writing</source>
        <translation>쓰는 중</translation>
    </message>
    <message>
        <source>a dotted IPv4 address (192.168.0.10)</source>
        <translation>점으로 구분한 IPv4 주소 (192.168.0.10)</translation>
    </message>
    <message>
        <source>a name in double quotes was expected.</source>
        <translation>큰따옴표로 묶은 이름이 와야 합니다.</translation>
    </message>
    <message>
        <source>a number from 0 to 65535</source>
        <translation>0부터 65535까지의 숫자</translation>
    </message>
    <message>
        <source>a number was expected.</source>
        <translation>숫자가 와야 합니다.</translation>
    </message>
    <message>
        <source>a secret is given with --secrets-file or --secrets-stdin, never in the profile.</source>
        <translation>비밀 값은 프로파일이 아니라 --secrets-file 이나 --secrets-stdin 으로 주십시오.</translation>
    </message>
    <message>
        <source>a text in double quotes, in UTF-8 and without control characters, was expected.</source>
        <translation>제어 문자가 없는 UTF-8 텍스트를 큰따옴표로 묶어야 합니다.</translation>
    </message>
    <message>
        <source>a text is expected.</source>
        <translation>텍스트가 필요합니다.</translation>
    </message>
    <message>
        <source>the line holds a NUL byte.</source>
        <translation>줄에 NUL 바이트가 있습니다.</translation>
    </message>
    <message>
        <source>Stopped by %1.</source>
        <translation>%1 신호로 중지했습니다.</translation>
    </message>
    <message>
        <source>a value was expected: a text in double quotes, a number, true, false, null, an object or a list.</source>
        <translation>값이 와야 합니다: 큰따옴표로 묶은 텍스트, 숫자, true, false, null, 객체 또는 목록.</translation>
    </message>
    <message>
        <source>a whole number from %1 to %2 is expected.</source>
        <translation>%1부터 %2까지의 정수가 필요합니다.</translation>
    </message>
    <message>
        <source>an IPv4 address (192.168.0.10) is expected.</source>
        <translation>IPv4 주소 (192.168.0.10)가 필요합니다.</translation>
    </message>
    <message>
        <source>done</source>
        <translation>완료</translation>
    </message>
    <message>
        <source>no field of the Wi-Fi profile.</source>
        <translation>Wi-Fi 프로파일의 항목이 아닙니다.</translation>
    </message>
    <message>
        <source>no value</source>
        <translation>값 없음</translation>
    </message>
    <message>
        <source>printed</source>
        <translation>인쇄함</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>표준 입력</translation>
    </message>
    <message>
        <source>the Wi-Fi mode does not take this encryption.</source>
        <translation>이 Wi-Fi 모드에서는 이 암호화를 쓸 수 없습니다.</translation>
    </message>
    <message>
        <source>the end of the text was expected.</source>
        <translation>텍스트가 여기서 끝나야 합니다.</translation>
    </message>
    <message>
        <source>the module offers no such setting with its level and band.</source>
        <translation>이 모듈의 레벨과 밴드에서는 이 설정이 없습니다.</translation>
    </message>
    <message>
        <source>true or false</source>
        <translation>true 또는 false</translation>
    </message>
    <message>
        <source>true or false is expected.</source>
        <translation>true 또는 false가 필요합니다.</translation>
    </message>
    <message>
        <source>Every stored logo of %1 is to be deleted.</source>
        <translation>%1에 저장된 로고를 모두 삭제합니다.</translation>
    </message>
</context>
</TS>
