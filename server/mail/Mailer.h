#pragma once
// Outgoing e-mail (verification links, reset keys). SMTP through libcurl when
// the operator configured a relay, else an outbox folder that an operator can
// read. Send blocks the calling server thread until the relay accepted or
// refused the message.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/common/Result.h"

namespace rask::server {

struct MailMessage {
  std::string To;
  std::string Subject;
  std::string Body;  // plain text
};

class Mailer {
 public:
  virtual ~Mailer() = default;
  // Fails (Invalid) on an address or subject that could inject headers
  // (line breaks, NUL, "<", ">"), else when the message could not be handed
  // over. The failure text never holds the body: bodies carry secrets.
  virtual Status Send(const MailMessage& message) = 0;
};

struct MailSettings {
  std::string SmtpUrl;       // "smtp://host:587" (STARTTLS required) or "smtps://host:465"; empty: outbox
  std::string SmtpUser;      // optional
  std::string SmtpPassword;  // optional; from a file or the environment, never the command line
  std::string From = "no-reply@localhost";
  std::filesystem::path OutboxFolder = "outbox";
};

// Checks an address the way a relay needs it: one "@", no white space, no
// header or angle-bracket characters, at most 254 characters.
bool IsPlausibleEmail(const std::string& address);

// SMTP when SmtpUrl is set, else the outbox (created 0700 when missing, and
// refused when it cannot be written to).
Result<std::unique_ptr<Mailer>> MakeMailer(const MailSettings& settings);
// Creates the outbox folder when missing (0700) and checks it takes files.
Status PrepareOutbox(const std::filesystem::path& folder);

// Each message becomes one file "<UTC time to the nanosecond>Z-<random>.eml"
// in the folder (so a listing sorts in sending order),
// readable by the server's user only, written atomically (temp file, rename).
class OutboxMailer final : public Mailer {
 public:
  explicit OutboxMailer(std::filesystem::path folder, std::string from);
  Status Send(const MailMessage& message) override;
  const std::filesystem::path& Folder() const { return folder; }

 private:
  std::filesystem::path folder;
  std::string from;
};

class SmtpMailer final : public Mailer {
 public:
  explicit SmtpMailer(MailSettings settings);
  Status Send(const MailMessage& message) override;

 private:
  MailSettings settings;
};

// The RFC 5322 text of a message (headers, blank line, body with CRLF ends).
std::string ComposeMail(const std::string& from, const MailMessage& message);

}  // namespace rask::server
