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
    <message>
        <source>Emulation is not ESC/POS.</source>
        <translation>Emulation 이 ESC/POS 가 아닙니다.</translation>
    </message>
</context>
</TS>
