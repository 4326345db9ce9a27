// The key wait on a Windows console: the console input device, switched to
// raw mode for one key press and put back as it was.
#include "key_wait.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

HANDLE console_in = INVALID_HANDLE_VALUE;

// The input mode from before the wait, for the control handler too: it
// runs on a thread of its own when Ctrl+Break is pressed or the console
// is closed during the wait.
DWORD saved_mode = 0;

bool open_console()
{
    if (console_in == INVALID_HANDLE_VALUE) {
        // CONIN$ is the console's own input, even when standard input has
        // been redirected to a file or a pipe.
        console_in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    }
    return console_in != INVALID_HANDLE_VALUE;
}

// Keys that have an extended-key code although they yield no character:
// function keys, cursor and editing keys, and the keypad.
bool is_extended_key(WORD key)
{
    return (key >= VK_F1 && key <= VK_F24) || (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT ||
           key == VK_DELETE || key == VK_CLEAR || (key >= VK_NUMPAD0 && key <= VK_DIVIDE);
}

// Alt with a letter, digit or punctuation key has an extended-key code
// too, where the console gives no character for it.
bool is_alt_combination(const KEY_EVENT_RECORD& key)
{
    const DWORD alt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
    if ((key.dwControlKeyState & alt) == 0) {
        return false;
    }
    const WORD code = key.wVirtualKeyCode;
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
           (code >= VK_OEM_1 && code <= VK_OEM_3) || (code >= VK_OEM_4 && code <= VK_OEM_8) ||
           code == VK_OEM_102;
}

// Shift, Ctrl, Alt and the lock keys on their own, key releases, and mouse,
// focus, menu and window-size events do not end the wait.
bool ends_wait(const INPUT_RECORD& record)
{
    if (record.EventType != KEY_EVENT) {
        return false;
    }
    // The console hands events over as tagged unions; EventType is the tag.
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent; // NOLINT(cppcoreguidelines-pro-type-union-access)
    if (key.bKeyDown == FALSE) {
        return false;
    }
    const WCHAR character = key.uChar.UnicodeChar; // NOLINT(cppcoreguidelines-pro-type-union-access)
    return character != 0 || is_extended_key(key.wVirtualKeyCode) || is_alt_combination(key);
}

// Puts the mode back, then lets the next handler (in the end the
// platform's default, which ends the process) act on the event.
BOOL WINAPI restore_on_control(DWORD /*event*/)
{
    (void)SetConsoleMode(console_in, saved_mode);
    return FALSE;
}

// Writes text on the console's own screen, whatever standard output is.
void write_console(std::string_view text)
{
    const HANDLE console_out =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (console_out == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    (void)WriteConsoleA(console_out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    (void)CloseHandle(console_out);
}

// Standard output is not the console (a file or a pipe): the prompt goes
// to the console as well.
void show_prompt(std::string_view prompt)
{
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) == FALSE) {
        write_console(prompt);
    }
}

void read_one_key()
{
    INPUT_RECORD record{};
    DWORD got = 0;
    for (;;) {
        if (ReadConsoleInputW(console_in, &record, 1, &got) == FALSE || got == 0) {
            return;
        }
        if (ends_wait(record)) {
            return;
        }
    }
}

} // namespace

void wait_for_key(std::string_view prompt)
{
    if (!open_console()) {
        return;
    }
    show_prompt(prompt);
    if (GetConsoleMode(console_in, &saved_mode) == FALSE) {
        return;
    }
    // Raw: no line input (no Enter needed), no echo, and no processed
    // input, so that Ctrl+C arrives as a key rather than a break.  No
    // virtual-terminal input either, which a parent may have left on: with
    // it, a cursor or function key comes as several character records, the
    // first would end the wait and the rest be left for the shell.  The
    // input buffer is not flushed: keys already typed end the wait.
    const DWORD raw_mode =
        saved_mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                                         ENABLE_VIRTUAL_TERMINAL_INPUT);
    const bool handled = SetConsoleCtrlHandler(restore_on_control, TRUE) != FALSE;
    if (SetConsoleMode(console_in, raw_mode) != FALSE) {
        read_one_key();
        (void)SetConsoleMode(console_in, saved_mode);
    }
    if (handled) {
        (void)SetConsoleCtrlHandler(restore_on_control, FALSE);
    }
    // The prompt has no line end: the shell's next prompt starts on a line
    // of its own.  Standard output's own text stays as it is.
    write_console("\r\n");
}
