/*
 * Screens nicks for characters that disturb the text around them and derives the key by which
 * look-alikes are compared. NickSkeleton works in stages, each reading the buffer the last one
 * filled: UTF-8 to UTF-16, case folding, ICU's skeleton, and back to UTF-8. If a stage fails it
 * returns the nick unchanged, so callers get no sign of the failure. It does not call
 * CheckNickCharacters; the two are used separately.
 */
#include "server/handlers/NickText.h"

#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace rask::server {

namespace {

// These lie beyond ASCII, so a test for control bytes misses them: U+0085, for one, arrives as C2
// 85.
bool Hides(UChar32 c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) ||  // bidirectional controls
         (c >= 0x200B && c <= 0x200D) || (c >= 0x2060 && c <= 0x2064) || c == 0x180E ||
         c == 0xFEFF ||                              // zero width
         c == 0x0085 || c == 0x2028 || c == 0x2029;  // line breaks
}

struct SpoofCloser {
  void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// Made once; ICU allows concurrent skeletons from one checker.
const USpoofChecker* Checker() {
  // The static is initialized once even when threads race. A failed open is remembered too: the
  // pointer then stays null and NickSkeleton returns nicks unchanged.
  static const std::unique_ptr<USpoofChecker, SpoofCloser> checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* made = uspoof_open(&status);
    if (U_FAILURE(status)) {
      uspoof_close(made);
      made = nullptr;
    }
    return std::unique_ptr<USpoofChecker, SpoofCloser>(made);
  }();
  return checker.get();
}

// Runs an ICU function that fills a buffer, growing the buffer once when it
// reports how much it needs.
template <class Fill>
bool Filled(std::vector<UChar>& out, Fill fill) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = fill(out.data(), static_cast<int32_t>(out.size()), &status);
  // On overflow ICU returns the full length needed. The status must be reset before the second
  // call, because ICU functions do nothing when handed a failure.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(static_cast<std::size_t>(length) + 1);
    status = U_ZERO_ERROR;
    length = fill(out.data(), static_cast<int32_t>(out.size()), &status);
  }
  if (U_FAILURE(status)) return false;
  // Trims the buffer to the text, since the next stage takes size() as its input length.
  out.resize(static_cast<std::size_t>(length));
  return true;
}

}  // namespace

Status CheckNickCharacters(std::string_view nick, std::string_view what) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(nick.data());
  const auto length = static_cast<int32_t>(nick.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    // U8_NEXT moves i past the sequence and sets c negative when it is ill-formed.
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return MakeError(ErrorCode::Invalid, std::string(what) + " is not UTF-8 text");
    if (Hides(c)) {
      return MakeError(
          ErrorCode::Invalid,
          std::string(what) + " holds an invisible, direction-changing or line-breaking character");
    }
  }
  return Ok();
}

std::string NickSkeleton(std::string_view nick) {
  const USpoofChecker* checker = Checker();
  if (checker == nullptr || nick.empty()) return std::string(nick);
  // UTF-16 never needs more units than UTF-8 has bytes, so the first try fits.
  std::vector<UChar> wide(nick.size() + 1);
  if (!Filled(wide, [&](UChar* out, int32_t capacity, UErrorCode* status) {
        int32_t written = 0;
        u_strFromUTF8(out, capacity, &written, nick.data(), static_cast<int32_t>(nick.size()), status);
        return written;
      })) {
    return std::string(nick);
  }
  // Folding can lengthen a text ("ß" becomes "ss"), in which case Filled retries with the reported
  // size.
  std::vector<UChar> folded(wide.size() + 1);
  if (!Filled(folded, [&](UChar* out, int32_t capacity, UErrorCode* status) {
        return u_strFoldCase(out, capacity, wide.data(), static_cast<int32_t>(wide.size()),
                             U_FOLD_CASE_DEFAULT, status);
      })) {
    return std::string(nick);
  }
  // Twice the length is only a first guess, as one character may map to several; Filled corrects
  // it.
  std::vector<UChar> skeleton(folded.size() * 2 + 1);
  if (!Filled(skeleton, [&](UChar* out, int32_t capacity, UErrorCode* status) {
        return uspoof_getSkeleton(checker, 0, folded.data(), static_cast<int32_t>(folded.size()), out,
                                  capacity, status);
      })) {
    return std::string(nick);
  }
  // One UTF-16 unit takes at most 3 bytes in UTF-8, and a surrogate pair takes 4 for two units, so
  // this always suffices: 5 units get 16 bytes.
  std::string text(skeleton.size() * 3 + 1, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t written = 0;
  u_strToUTF8(text.data(), static_cast<int32_t>(text.size()), &written, skeleton.data(),
              static_cast<int32_t>(skeleton.size()), &status);
  if (U_FAILURE(status)) return std::string(nick);
  text.resize(static_cast<std::size_t>(written));
  return text;
}

}  // namespace rask::server
