/*
 * Runs one worksheet and exits with the status it returns.
 */
#include "worksheet.hpp"

int main()
{
    return run_worksheet();
}
