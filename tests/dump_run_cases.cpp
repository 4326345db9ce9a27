// Writes the whole-run cases as JSON, so that the browser test works the
// same table as the native tests: name, input, and the expected standard
// output, standard error and exit status of each.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "run_cases.hpp"

namespace {

std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            (void)std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void write_cases(const std::vector<run_cases::RunCase>& cases, bool& first)
{
    for (const run_cases::RunCase& c : cases) {
        std::cout << (first ? "" : ",\n") << "{\"name\": " << json_string(c.name)
                  << ", \"input\": " << json_string(c.input)
                  << ", \"out\": " << json_string(prompts + c.sheet + closing)
                  << ", \"err\": " << json_string(c.err) << ", \"status\": " << c.status << "}";
        first = false;
    }
}

} // namespace

int main()
{
    bool first = true;
    std::cout << "[\n";
    write_cases(run_cases::worked, first);
    write_cases(run_cases::rejected, first);
    std::cout << "\n]\n";
    return std::cout.good() ? 0 : 1;
}
