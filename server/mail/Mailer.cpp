/*
 * Checks, formats and delivers plain-text mail, either as .eml files in a folder or through an
 * SMTP relay. MakeMailer picks the route and checks the sender and the folder or libcurl up front,
 * so such a setup problem shows before the first message. Both Send methods take the same path:
 * CheckHeaders vets recipient and subject, ComposeMail builds the text, then it is written out or
 * uploaded. ComposeMail itself checks nothing, so its caller must have vetted the fields.
 */
#include "server/mail/Mailer.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/crypto/Crypto.h"

namespace rask::server {

namespace {

// The explicit length 3 keeps the NUL in the search set; built from the bare literal, the string
// would end before it.
bool HasHeaderBreakers(const std::string& text) {
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Recipient and subject go unescaped into header lines, so both are checked before anything is
// composed. The body follows the blank line that ends the headers, and MakeMailer checks the
// sender.
Status CheckHeaders(const MailMessage& message) {
  if (!IsPlausibleEmail(message.To)) {
    return MakeError(ErrorCode::Invalid, "not a usable e-mail address");
  }
  if (HasHeaderBreakers(message.Subject)) {
    return MakeError(ErrorCode::Invalid, "the subject holds a line break");
  }
  return Ok();
}

std::string UtcStamp(const char* format,
                     std::chrono::system_clock::time_point at = std::chrono::system_clock::now()) {
  const std::time_t now = std::chrono::system_clock::to_time_t(at);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[64] = {};
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

}  // namespace

bool IsPlausibleEmail(const std::string& address) {
  if (address.empty() || address.size() > 254) {
    return false;
  }
  const auto at = address.find('@');
  // Refuses an empty part on either side of the "@" and a second "@". A domain without a dot
  // passes, which the default sender at localhost needs.
  if (at == std::string::npos || at == 0 || at + 1 >= address.size() ||
      address.find('@', at + 1) != std::string::npos) {
    return false;
  }
  return std::none_of(address.begin(), address.end(), [](char c) {
    // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would count as
    // below 0x20; as unsigned they are above 0x7f and pass.
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' || c == ';' ||
           c == ':' || c == '"' || c == '\\' || c == '[' || c == ']';
  });
}

std::string ComposeMail(const std::string& from, const MailMessage& message) {
  std::string text;
  text += "Date: " + UtcStamp("%a, %d %b %Y %H:%M:%S +0000") + "\r\n";
  text += "From: <" + from + ">\r\n";
  text += "To: <" + message.To + ">\r\n";
  text += "Subject: " + message.Subject + "\r\n";
  text +=
      "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: "
      "8bit\r\n\r\n";
  // Normalise line ends and escape a leading "." (SMTP's end of data).
  std::string line;
  // Runs one step past the end, where a made-up line feed flushes the last line: "a" becomes "a"
  // plus CRLF, and an empty body becomes a single CRLF.
  for (std::size_t i = 0; i <= message.Body.size(); ++i) {
    const bool end = i == message.Body.size();
    const char c = end ? '\n' : message.Body[i];
    if (c == '\r') {
      continue;
    }
    if (c == '\n') {
      if (!line.empty() && line[0] == '.') {
        text += '.';
      }
      text += line + "\r\n";
      line.clear();
      continue;
    }
    line += c;
  }
  return text;
}

Status PrepareOutbox(const std::filesystem::path& folder) {
  std::error_code ec;
  // Only a folder made here gets its mode set; one that exists already keeps the mode it has.
  if (!std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec)
      return MakeError(ErrorCode::Io, "cannot create the outbox " + folder.string() + ": " + ec.message());
    // Only its owner reads the reset keys and verification links in it.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
  }
  // Found unwritable now rather than at the first registration.
  const std::filesystem::path probe = folder / ".write-check";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    return MakeError(ErrorCode::Io,
                     "the outbox " + folder.string() + " is not writable: " + std::strerror(errno));
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return Ok();
}

OutboxMailer::OutboxMailer(std::filesystem::path f, std::string fromAddress)
    : folder(std::move(f)), from(std::move(fromAddress)) {}

Status OutboxMailer::Send(const MailMessage& message) {
  RASK_TRY(CheckHeaders(message));
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Six bytes give 12 hex digits, which keep apart two messages stamped with the same nanosecond.
  RASK_TRY_ASSIGN(const auto random, crypto::RandomBytes(6));
  // Nanoseconds in the name keep the files in sending order when listed.
  const auto at = std::chrono::system_clock::now();
  // Only the part below one second; UtcStamp formats the whole seconds from the same time point,
  // so the two agree. Zero padding keeps the names sortable: 5 ns gives ".000000005".
  const auto nanos =
      std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count() % 1000000000;
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%09lld", static_cast<long long>(nanos));
  const std::string name = UtcStamp("%Y%m%dT%H%M%S", at) + fraction + "Z-" + crypto::ToHex(random) + ".eml";
  const std::filesystem::path finalPath = folder / name;
  // In the same folder, so that the rename stays within one file system and no reader of the .eml
  // files meets half a message.
  const std::filesystem::path tempPath = folder / ("." + name + ".tmp");
  const std::string text = ComposeMail(from, message);
  // 0600: the outbox holds reset keys and verification links.
  const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    return MakeError(ErrorCode::Io,
                     "cannot write to the outbox " + folder.string() + ": " + std::strerror(errno));
  }
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tempPath.c_str());
      return MakeError(ErrorCode::Io, "cannot write to the outbox " + folder.string());
    }
    written += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the final name appears, else a crash could leave a named
  // but incomplete file.
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced || ::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
    ::unlink(tempPath.c_str());
    return MakeError(ErrorCode::Io, "cannot write to the outbox " + folder.string());
  }
  return Ok();
}

SmtpMailer::SmtpMailer(MailSettings s) : settings(std::move(s)) {}

namespace {
struct UploadCursor {
  const std::string* text;
  std::size_t offset;
};

// libcurl calls this until it returns 0, which ends the upload: a text of 1000 bytes with room for
// 600 goes out as 600, 400 and 0.
std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* cursor = static_cast<UploadCursor*>(user);
  const std::size_t room = size * count;
  const std::size_t left = cursor->text->size() - cursor->offset;
  const std::size_t n = std::min(room, left);
  std::memcpy(buffer, cursor->text->data() + cursor->offset, n);
  cursor->offset += n;
  return n;
}
}  // namespace

Status SmtpMailer::Send(const MailMessage& message) {
  RASK_TRY(CheckHeaders(message));
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    return MakeError(ErrorCode::Internal, "libcurl could not start");
  }
  const std::string text = ComposeMail(settings.From, message);
  UploadCursor cursor{&text, 0};
  const std::string from = "<" + settings.From + ">";
  const std::string to = "<" + message.To + ">";
  // libcurl copies string options but not this list, nor what READDATA points to, so both must
  // live until curl_easy_perform returns.
  curl_slist* recipients = curl_slist_append(nullptr, to.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, settings.SmtpUrl.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &cursor);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  // Credentials and reset keys never cross the network in clear.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // In seconds and for the whole transfer, which bounds how long the calling thread blocks.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  if (!settings.SmtpUser.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, settings.SmtpUser.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, settings.SmtpPassword.c_str());
  }
  const CURLcode rc = curl_easy_perform(curl);
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) {
    return MakeError(ErrorCode::Transport, std::string("SMTP delivery failed: ") + curl_easy_strerror(rc));
  }
  return Ok();
}

Result<std::unique_ptr<Mailer>> MakeMailer(const MailSettings& settings) {
  if (!IsPlausibleEmail(settings.From)) {
    return MakeError(ErrorCode::Invalid, "the sender address is not usable: " + settings.From);
  }
  if (!settings.SmtpUrl.empty()) {
    if (settings.SmtpUrl.rfind("smtp://", 0) != 0 && settings.SmtpUrl.rfind("smtps://", 0) != 0) {
      return MakeError(ErrorCode::Invalid, "the SMTP URL must start with smtp:// or smtps://");
    }
    // libcurl's global set-up is not thread-safe: do it here, once, before
    // server threads send mail.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    // The static keeps the first call's result, so a failed set-up is reported again on later
    // calls and not retried.
    if (initialised != CURLE_OK) {
      return MakeError(ErrorCode::Internal, "libcurl could not start");
    }
    return std::unique_ptr<Mailer>(std::make_unique<SmtpMailer>(settings));
  }
  RASK_TRY(PrepareOutbox(settings.OutboxFolder));
  return std::unique_ptr<Mailer>(std::make_unique<OutboxMailer>(settings.OutboxFolder, settings.From));
}

}  // namespace rask::server
