// The key wait in the web page: the page is the console, so the key comes
// from it, through the one call that the page's terminal provides.
#include "key_wait.hpp"

// Suspends the program until the page has seen one key press or a tap on
// the transcript (web/emscripten/terminal.js).
extern "C" int modpow_wait_key();

// Standard output is the page itself, so the prompt is already on it.
void wait_for_key(std::string_view /*prompt*/)
{
    (void)modpow_wait_key();
}
