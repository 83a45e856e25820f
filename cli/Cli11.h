#pragma once
// CLI11 without the start-up cost of <iostream>.
//
// CLI11's headers include <iostream> only to name std::cout and std::cerr: as the default streams of
// App::exit (the tool passes its own) and in the warnings of deprecated and retired options (the tool
// declares none). With libstdc++ before GCC 13 every source file that includes <iostream> carries an
// object that sets up the eight standard streams and the classic locale when the process starts, before
// main: 45,000 instructions and 11 page faults, a quarter of what rk38-cli decode costs, paid by every
// command whether or not it reads its command line through CLI11. Here the streams are declared as
// <iostream> declares them, without that object; a program that uses them includes <iostream> itself,
// which sets them up as ever (a file that includes this header and uses them includes <iostream>
// first). From GCC 13 on the library sets them up once itself, and <iostream> is included as it is.

#if defined(__GLIBCXX__) && defined(_GLIBCXX_RELEASE) && _GLIBCXX_RELEASE < 13 && !defined(_GLIBCXX_IOSTREAM)
#include <istream>
#include <ostream>

#define _GLIBCXX_IOSTREAM 1
// The namespace as <iostream> opens it, with its macros.
// clang-format off
namespace std _GLIBCXX_VISIBILITY(default) {
_GLIBCXX_BEGIN_NAMESPACE_VERSION
extern istream cin;
extern ostream cout;
extern ostream cerr;
extern ostream clog;
extern wistream wcin;
extern wostream wcout;
extern wostream wcerr;
extern wostream wclog;
_GLIBCXX_END_NAMESPACE_VERSION
} // namespace std
// clang-format on
#endif

#include <CLI/CLI.hpp>
