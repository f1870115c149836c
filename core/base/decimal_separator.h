// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace prismara {

// The decimal separator of the locale that LC_ALL, LC_NUMERIC or LANG names, read without
// touching the process's own locale. '.' when that locale cannot be opened or its
// separator is not usable (see DecimalSeparatorFromRadix).
char EnvironmentDecimalSeparator();

// The rule applied to a locale's radix text: a single ASCII character that cannot be taken
// for part of a number (not a digit, sign, exponent letter, blank or control character);
// '.' otherwise, for example for a multi-byte separator or a missing one.
char DecimalSeparatorFromRadix(const char* radix);

} // namespace prismara
