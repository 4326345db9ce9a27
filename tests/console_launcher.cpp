// A test tool for the Windows key wait, run under Wine on a console of
// its own.  It starts the program with the numbers on a pipe and the
// console as its output, waits until the key wait has switched the
// console to raw input, writes console input records, and reports on how
// the run ended, which records are still unread and whether the input
// mode is as it was before.
//
//   console_launcher REPORT PROGRAM OUTPUT inject RECORD...
//   console_launcher REPORT PROGRAM OUTPUT inject-vt RECORD...
//   console_launcher REPORT PROGRAM OUTPUT ctrl-c
//
// OUTPUT is "console", or a file to take the program's standard output.
// A RECORD is one of
//   key:d:VK:CHAR:STATE   a key press (u for a release); hexadecimal
//                         virtual key, character and control-key state
//   mouse, wheel, focus, menu, size
//   wheel:X:Y             a wheel notch with the pointer at cell X, Y
// With inject, the records are written in one batch.  A run still waiting
// a second later is reported as such, then ended with one more key.
// With inject-vt, the console's input mode has virtual-terminal input on
// before the program starts, as a parent may leave it.
// With ctrl-c, a Ctrl+C control event is generated for the whole console
// instead, standing in for Ctrl+Break and for closing the console.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

constexpr DWORD start_ms = 20000;
constexpr DWORD blocking_ms = 1000;

bool parse_record(const char* text, INPUT_RECORD& record)
{
    record = INPUT_RECORD{};
    if (std::strcmp(text, "mouse") == 0) {
        record.EventType = MOUSE_EVENT;
        record.Event.MouseEvent.dwEventFlags = MOUSE_MOVED;
        return true;
    }
    int x = 0;
    int y = 0;
    if (std::strcmp(text, "wheel") == 0 || std::sscanf(text, "wheel:%d:%d", &x, &y) == 2) {
        // One notch away from the user: the delta is the high word.  Read as
        // a key record, a pointer away from the top-left cell is a key
        // press, and the delta's 120 the virtual key F9.
        record.EventType = MOUSE_EVENT;
        record.Event.MouseEvent.dwEventFlags = MOUSE_WHEELED;
        record.Event.MouseEvent.dwButtonState = static_cast<DWORD>(WHEEL_DELTA) << 16U;
        record.Event.MouseEvent.dwMousePosition = COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)};
        return true;
    }
    if (std::strcmp(text, "focus") == 0) {
        record.EventType = FOCUS_EVENT;
        record.Event.FocusEvent.bSetFocus = TRUE;
        return true;
    }
    if (std::strcmp(text, "menu") == 0) {
        record.EventType = MENU_EVENT;
        return true;
    }
    if (std::strcmp(text, "size") == 0) {
        record.EventType = WINDOW_BUFFER_SIZE_EVENT;
        record.Event.WindowBufferSizeEvent.dwSize = COORD{80, 25};
        return true;
    }
    char updown = 0;
    unsigned vk = 0;
    unsigned ch = 0;
    unsigned long state = 0;
    if (std::sscanf(text, "key:%c:%x:%x:%lx", &updown, &vk, &ch, &state) != 4) {
        return false;
    }
    record.EventType = KEY_EVENT;
    KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    key.bKeyDown = updown == 'd' ? TRUE : FALSE;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = static_cast<WORD>(vk);
    key.uChar.UnicodeChar = static_cast<WCHAR>(ch);
    key.dwControlKeyState = state;
    return true;
}

std::string format_record(const INPUT_RECORD& record)
{
    switch (record.EventType) {
    case KEY_EVENT: {
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        char text[64];
        std::snprintf(text, sizeof text, "key:%c:%x:%x:%lx", key.bKeyDown != FALSE ? 'd' : 'u',
                      static_cast<unsigned>(key.wVirtualKeyCode),
                      static_cast<unsigned>(key.uChar.UnicodeChar),
                      static_cast<unsigned long>(key.dwControlKeyState));
        return text;
    }
    case MOUSE_EVENT:
        return (record.Event.MouseEvent.dwEventFlags & MOUSE_WHEELED) != 0 ? "wheel" : "mouse";
    case FOCUS_EVENT:
        return "focus";
    case MENU_EVENT:
        return "menu";
    case WINDOW_BUFFER_SIZE_EVENT:
        return "size";
    default:
        return "other";
    }
}

// Starts the program with "3 5 7" on a pipe as its standard input and
// output to the console or to a file.
bool start_program(const char* program, const std::string& output, PROCESS_INFORMATION& child)
{
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (CreatePipe(&read_end, &write_end, &inherit, 0) == FALSE) {
        return false;
    }
    (void)SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
    DWORD written = 0;
    (void)WriteFile(write_end, "3 5 7\r\n", 7, &written, nullptr);
    (void)CloseHandle(write_end);
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output != "console") {
        out = CreateFileA(output.c_str(), GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE) {
            return false;
        }
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = read_end;
    startup.hStdOutput = out;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string command_line = std::string("\"") + program + "\"";
    const BOOL started = CreateProcessA(program, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &child);
    (void)CloseHandle(read_end);
    if (out != GetStdHandle(STD_OUTPUT_HANDLE)) {
        (void)CloseHandle(out);
    }
    return started != FALSE;
}

// Line input goes off when the key wait begins.
bool wait_for_raw_input(HANDLE console_in)
{
    for (DWORD waited = 0; waited < start_ms; waited += 10) {
        DWORD mode = 0;
        if (GetConsoleMode(console_in, &mode) != FALSE && (mode & ENABLE_LINE_INPUT) == 0) {
            return true;
        }
        Sleep(10);
    }
    return false;
}

bool write_records(HANDLE console_in, const std::vector<INPUT_RECORD>& records)
{
    DWORD written = 0;
    return WriteConsoleInputW(console_in, records.data(), static_cast<DWORD>(records.size()), &written) !=
               FALSE &&
           written == records.size();
}

std::vector<INPUT_RECORD> unread_records(HANDLE console_in)
{
    DWORD count = 0;
    (void)GetNumberOfConsoleInputEvents(console_in, &count);
    std::vector<INPUT_RECORD> left(count);
    DWORD got = 0;
    if (count > 0 && PeekConsoleInputW(console_in, left.data(), count, &got) != FALSE) {
        left.resize(got);
    } else {
        left.clear();
    }
    return left;
}

// The launcher outlives the Ctrl+C event that it generates.
BOOL WINAPI survive_control(DWORD /*event*/)
{
    return TRUE;
}

int fail(const char* what)
{
    std::fprintf(stderr, "console_launcher: %s (error %lu)\n", what,
                 static_cast<unsigned long>(GetLastError()));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        return fail("usage: console_launcher REPORT PROGRAM OUTPUT inject RECORD... | ctrl-c");
    }
    const std::string action = argv[4];
    std::vector<INPUT_RECORD> records;
    for (int i = 5; i < argc; ++i) {
        INPUT_RECORD record;
        if (!parse_record(argv[i], record)) {
            return fail("bad record");
        }
        records.push_back(record);
    }
    const HANDLE console_in =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    DWORD mode_before = 0;
    if (console_in == INVALID_HANDLE_VALUE || GetConsoleMode(console_in, &mode_before) == FALSE) {
        return fail("no console");
    }
    (void)FlushConsoleInputBuffer(console_in);
    if (action == "inject-vt") {
        if (SetConsoleMode(console_in, mode_before | ENABLE_VIRTUAL_TERMINAL_INPUT) == FALSE ||
            GetConsoleMode(console_in, &mode_before) == FALSE) {
            return fail("virtual-terminal input not set");
        }
    }

    PROCESS_INFORMATION child{};
    if (!start_program(argv[2], argv[3], child)) {
        return fail("program not started");
    }
    if (!wait_for_raw_input(console_in)) {
        (void)TerminateProcess(child.hProcess, 1);
        return fail("the key wait never began");
    }

    std::string report;
    DWORD mode_during = 0;
    (void)GetConsoleMode(console_in, &mode_during);
    char line[64];
    std::snprintf(line, sizeof line, "during %lx\n", static_cast<unsigned long>(mode_during));
    report += line;
    if (action == "ctrl-c") {
        (void)SetConsoleCtrlHandler(survive_control, TRUE);
        if (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) == FALSE) {
            return fail("no control event");
        }
    } else if (!write_records(console_in, records)) {
        return fail("records not written");
    }
    if (WaitForSingleObject(child.hProcess, blocking_ms) == WAIT_TIMEOUT) {
        report += "waiting\n";
        INPUT_RECORD letter;
        (void)parse_record("key:d:41:61:0", letter);
        (void)write_records(console_in, {letter});
    }
    if (WaitForSingleObject(child.hProcess, start_ms) == WAIT_TIMEOUT) {
        (void)TerminateProcess(child.hProcess, 1);
        return fail("the run did not end");
    }
    DWORD status = 0;
    (void)GetExitCodeProcess(child.hProcess, &status);
    std::snprintf(line, sizeof line, "status %lx\n", static_cast<unsigned long>(status));
    report += line;
    for (const INPUT_RECORD& record : unread_records(console_in)) {
        report += "left " + format_record(record) + "\n";
    }
    DWORD mode_after = 0;
    (void)GetConsoleMode(console_in, &mode_after);
    std::snprintf(line, sizeof line, "mode %lx %lx\n", static_cast<unsigned long>(mode_before),
                  static_cast<unsigned long>(mode_after));
    report += line;

    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        return fail("report not written");
    }
    std::fputs(report.c_str(), out);
    return std::fclose(out) == 0 ? 0 : fail("report not written");
}
