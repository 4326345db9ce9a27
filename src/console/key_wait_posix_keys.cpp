// The key grammar: the bytes of one key as terminals send them (escape
// sequences, 8-bit controls, UTF-8 characters), read from the terminal in
// raw mode, so that nothing of the key is left for the shell; a byte read
// too far is given back.
#include "key_wait_posix.hpp"

#include <cerrno>
#include <cstddef>
#include <string>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <unistd.h>

namespace posix_tty {

namespace {

// How long the rest of a key's bytes may take to follow its first one.
// A terminal sends an escape sequence or a UTF-8 character in one write;
// a person cannot type two keys this fast.
constexpr int follow_ms = 100;
constexpr unsigned char esc = 0x1B;
// The single-byte CSI and SS3 that terminals set to send 8-bit controls
// (the VT220 family; xterm's eightBitControl) put in place of ESC [ and ESC O.
constexpr unsigned char csi_8bit = 0x9B;
constexpr unsigned char ss3_8bit = 0x8F;
// At most this much typed ahead is given back after a byte that was read
// too far; a person cannot have typed more during the wait.
constexpr std::size_t max_given_back = 256;

// One byte, waiting at most timeout_ms (or for ever when it is -1).  The
// timed wait uses select(): poll() on a terminal device fails on macOS.
bool read_byte(unsigned char& byte, int timeout_ms)
{
    for (;;) {
        if (timeout_ms >= 0) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(tty_fd, &readable);
            struct timeval limit {};
            limit.tv_sec = timeout_ms / 1000;
            limit.tv_usec = static_cast<suseconds_t>((timeout_ms % 1000) * 1000);
            const int ready = select(tty_fd + 1, &readable, nullptr, nullptr, &limit);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                return false;
            }
        }
        const ssize_t got = read(tty_fd, &byte, 1);
        if (got == 1) {
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return false; // end of file or a failed read
    }
}

// A byte read in the hope that it continued the key, but which starts the
// next one: it goes back into the terminal's input for the shell, where
// the system allows that, with the bytes already typed after it, in order
// (a byte given back joins the end of the input).
void give_back(unsigned char byte)
{
#ifdef TIOCSTI
    std::string typed(1, static_cast<char>(byte));
    unsigned char next = 0;
    while (typed.size() < max_given_back && read_byte(next, 0)) {
        typed += static_cast<char>(next);
    }
    for (char& c : typed) {
        (void)ioctl(tty_fd, TIOCSTI, &c);
    }
#else
    (void)byte;
#endif
}

bool is_utf8_continuation(unsigned char byte)
{
    return (byte & 0xC0U) == 0x80U;
}

// Bytes that follow a UTF-8 lead byte.
int continuation_count(unsigned char lead)
{
    if ((lead & 0xE0U) == 0xC0U) {
        return 1;
    }
    if ((lead & 0xF0U) == 0xE0U) {
        return 2;
    }
    if ((lead & 0xF8U) == 0xF0U) {
        return 3;
    }
    return 0;
}

// A lead byte without its continuation bytes (a Latin-1 terminal's
// accented letter, say) is a key of its own.
void read_utf8_rest(unsigned char lead)
{
    unsigned char byte = 0;
    for (int n = continuation_count(lead); n > 0; --n) {
        if (!read_byte(byte, follow_ms)) {
            return;
        }
        if (!is_utf8_continuation(byte)) {
            give_back(byte);
            return;
        }
    }
}

// Parameter (0x30-0x3F) and intermediate (0x20-0x2F) bytes, up to and
// including the final byte.
void read_sequence_rest()
{
    unsigned char byte = 0;
    while (read_byte(byte, follow_ms) && byte >= 0x20 && byte <= 0x3F) {
    }
}

// What follows CSI: the Linux console's second '[' and its letter, or a
// sequence.
void read_csi_rest()
{
    unsigned char byte = 0;
    if (!read_byte(byte, follow_ms)) {
        return;
    }
    if (byte == '[') {
        (void)read_byte(byte, follow_ms);
    } else if (byte >= 0x20 && byte <= 0x3F) {
        read_sequence_rest();
    }
}

// A key that does not start with ESC: the 8-bit CSI or SS3 of a terminal
// set to send 8-bit controls, or one character.  In UTF-8 neither byte can
// start a character, and in the 8-bit character sets they are these very
// controls, so no other key is read differently for them.
void read_key_from(unsigned char first)
{
    if (first == csi_8bit) {
        read_csi_rest();
    } else if (first == ss3_8bit) {
        read_sequence_rest();
    } else {
        read_utf8_rest(first);
    }
}

} // namespace

// The bytes of one key, as terminals send them:
//   [ESC] CSI [ X               the Linux console's F1 to F5 (X is A to E)
//   [ESC] CSI params final      cursor, editing and function keys,
//                               modifyOtherKeys (CSI 27;5;99~), CSI u
//   [ESC] SS3 params final      F1 to F4, keypad (SS3 2 P)
//   [ESC] character             one UTF-8 character, or Alt with it
// where CSI is ESC [ or the single byte 0x9B, SS3 is ESC O or 0x8F, and
// the leading [ESC] is Alt sent as a prefix.  Esc alone sends nothing
// more, and neither does Alt with Esc.
void read_one_key()
{
    unsigned char byte = 0;
    if (!read_byte(byte, -1)) {
        return;
    }
    if (byte != esc) {
        read_key_from(byte);
        return;
    }
    if (!read_byte(byte, follow_ms)) {
        return;
    }
    if (byte == esc && !read_byte(byte, follow_ms)) {
        return;
    }
    if (byte == '[') {
        read_csi_rest();
    } else if (byte == 'O') {
        read_sequence_rest();
    } else {
        read_key_from(byte);
    }
}

} // namespace posix_tty
