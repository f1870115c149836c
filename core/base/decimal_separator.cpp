// SPDX-License-Identifier: GPL-3.0-or-later
#include "decimal_separator.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace prismara {

char DecimalSeparatorFromRadix(const char* radix) {
    if (radix == nullptr || std::strlen(radix) != 1)
        return '.';
    const char c = radix[0];
    const bool usable = c > ' ' && c < 0x7f && !(c >= '0' && c <= '9') && c != '+' && c != '-' &&
                        c != 'e' && c != 'E';
    return usable ? c : '.';
}

char EnvironmentDecimalSeparator() {
    // newlocale with "" reads LC_ALL, LC_NUMERIC and LANG in that order, as setlocale would,
    // but builds a separate locale object instead of changing the process's.
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return '.';
    const char separator = DecimalSeparatorFromRadix(nl_langinfo_l(RADIXCHAR, locale));
    freelocale(locale);
    return separator;
}

} // namespace prismara
