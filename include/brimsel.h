/* Brimsel: decides whether a package version should be applied over what is installed. */
#ifndef BRIMSEL_H
#define BRIMSEL_H

/* Calling convention of Versioncheck: the Windows API convention on 32-bit Windows. */
#if defined(_WIN32) && !defined(_WIN64)
#define BRIMSEL_CALL __stdcall
#else
#define BRIMSEL_CALL
#endif

#if defined(BRIMSEL_BUILDING) && !defined(_WIN32)
#define BRIMSEL_API __attribute__((visibility("default")))
#else
#define BRIMSEL_API
#endif

/* C++11 and later say noexcept; older C++ compilers (Visual C++ before 2015 among them) know throw(). */
#if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSC_VER) && _MSC_VER >= 1900))
#define BRIMSEL_NOEXCEPT noexcept
#elif defined(__cplusplus)
#define BRIMSEL_NOEXCEPT throw()
#else
#define BRIMSEL_NOEXCEPT
#endif

/* A UTF-16 code unit, the type of VersioncheckW's texts: wchar_t on Windows; elsewhere wchar_t is 32 bits wide, and
   UTF-16 is what .NET's CharSet.Unicode marshals on every system, so char16_t in C++11 and later, and in C and
   older C++ the unsigned short that C11's char16_t is. */
#if defined(_WIN32) && defined(__cplusplus)
#define BRIMSEL_CHAR16 wchar_t
#elif defined(_WIN32)
#define BRIMSEL_CHAR16 unsigned short
#elif defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSC_VER) && _MSC_VER >= 1900))
#define BRIMSEL_CHAR16 char16_t
#else
#define BRIMSEL_CHAR16 unsigned short
#endif

#define RESULT_APPLY 1
#define RESULT_SKIP (-1)
#define RESULT_NOT_APPLICABLE (-2)
#define RESULT_INVALID 0x800000

#ifdef __cplusplus
extern "C" {
#endif

/* Judges candidate against installed for the kind keyword; null texts count as empty.
   Returns one of the four RESULT_ codes and never fails in any other way.
   A call reads each text at most up to and including its terminating zero. Of candidate and installed it
   may also read the rest of the aligned 16-byte block that holds the first byte and of the one that holds
   the zero: at most 15 bytes before the text and 15 past the zero. Such a block never crosses a page, so
   no byte read lies in a page that holds neither a byte of the text nor its zero, and no read can fault.
   The bytes beside a text may be other objects' and may change meanwhile: they never change the answer. A
   build under a sanitizer reads the texts alone. A call writes nothing and keeps no pointer to a text
   after it returns; the texts must stay unchanged while it runs. */
BRIMSEL_API int BRIMSEL_CALL Versioncheck(const char* candidate, const char* installed,
                                          const char* kind) BRIMSEL_NOEXCEPT;

/* Versioncheck for hosts whose texts are zero-terminated UTF-16 (NSIS's t strings in a Unicode installer, .NET's
   CharSet.Unicode, Delphi's PChar): answers exactly what Versioncheck answers on their UTF-8 form, an unpaired
   surrogate counting as a byte outside every allowed set, with the same promises. Each text is read up to and
   including its zero and no further. The texts are narrowed, one code unit to one byte, onto the stack: a call
   takes about 16.5 KiB more stack than Versioncheck, and no heap. Candidate and installed text together may hold up to
   16,382 code units (each NSIS text may hold 8,191 in its large-strings build); past that, RESULT_INVALID where
   a text would be read (the rules that answer before reading one answer as ever). */
BRIMSEL_API int BRIMSEL_CALL VersioncheckW(const BRIMSEL_CHAR16* candidate, const BRIMSEL_CHAR16* installed,
                                           const BRIMSEL_CHAR16* kind) BRIMSEL_NOEXCEPT;

/* Returns 1. */
BRIMSEL_API int func01(void) BRIMSEL_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
