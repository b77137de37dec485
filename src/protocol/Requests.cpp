/*
 * Builds the form for each request a client sends, pairing the fields with the hash that belongs
 * to that request. Each hash is computed from the same argument that goes into the form, so the
 * receiver can rebuild the subject from the fields it gets. Some builders extend the form of
 * another: the social forms add a token to the plain ones, CoinsChangeForm adds to CoinsSetForm,
 * and two more start from BasicHashForm. Arguments are passed on as given, without validation, and
 * no builder reports an error.
 */
#include "protocol/Requests.h"

#include "protocol/Fields.h"
#include "protocol/RequestHash.h"

namespace rask::protocol {

namespace {

// Turns an enumerator into the number that is sent, so changing an enumerator's value changes the
// request itself.
std::int32_t Kind(auto value) { return static_cast<std::int32_t>(value); }

}  // namespace

// Carries no hash field; the password is added exactly as the caller supplies it.
Form LoginForm(std::string_view userName, std::string_view password) {
  Form form;
  form.Add(field::Name, userName).Add(field::Password, password);
  return form;
}

Form RegistrationForm(const RegistrationData& data, std::string_view secret) {
  Form form;
  // Kills, deaths and score start at zero whatever the caller holds, while the starting coins come
  // from data. An empty e-mail is replaced by NoEmail. The hash covers the user name and password,
  // not the nick.
  form.Add(field::Name, data.UserName)
      .Add(field::Nick, data.NickName)
      .Add(field::Password, data.Password)
      .Add(field::Kills, 0)
      .Add(field::Deaths, 0)
      .Add(field::Score, 0)
      .Add(field::Coins, data.StartingCoins)
      .Add(field::Email, data.Email.empty() ? NoEmail : data.Email)
      .Add(field::MultiEmail, data.MultiEmail)
      .Add(field::EmailVerification, data.EmailVerification)
      .Add(field::UserIp, data.ClientIp)
      .Add(field::Hash, RequestHash(subject::Registration(data.UserName, data.Password), secret));
  return form;
}

Form SocialLoginForm(std::string_view userName, std::string_view password, std::string_view accessToken) {
  // Starts from the plain log-in form, so a field added there reaches social log-ins too.
  Form form = LoginForm(userName, password);
  form.Add(field::SocialToken, accessToken);
  return form;
}

Form SocialRegistrationForm(const RegistrationData& data, std::string_view accessToken,
                            std::string_view secret) {
  // The hash is already in the form when the token is added, and the token is not part of its
  // subject.
  Form form = RegistrationForm(data, secret);
  form.Add(field::SocialToken, accessToken);
  return form;
}

Form ResetKeyRequestForm(std::string_view userName, std::string_view email, std::string_view key,
                         std::string_view secret) {
  Form form;
  // First of two steps, which differ in their step number and hash subject: this one hashes the
  // e-mail address, and PasswordResetForm hashes the user name.
  form.Add(field::Name, userName)
      .Add(field::Email, email)
      .Add(field::Key, key)
      .Add(field::Step, Kind(ResetStep::RequestKey))
      .Add(field::Hash, RequestHash(subject::ResetKeyRequest(email), secret));
  return form;
}

Form PasswordResetForm(std::string_view userName, std::string_view newPassword, std::string_view key,
                       std::string_view secret) {
  Form form;
  // The password field holds the new password here, unlike in ChangePasswordForm, where it holds
  // the current one.
  form.Add(field::Name, userName)
      .Add(field::Password, newPassword)
      .Add(field::Key, key)
      .Add(field::Step, Kind(ResetStep::Reset))
      .Add(field::Hash, RequestHash(subject::PasswordReset(userName), secret));
  return form;
}

Form ChangePasswordForm(std::int32_t userId, std::string_view password, std::string_view newPassword,
                        std::string_view secret) {
  Form form;
  // Identifies the user by number, and the hash subject is the decimal text of that same number.
  form.Add(field::Id, userId)
      .Add(field::Password, password)
      .Add(field::NewPassword, newPassword)
      .Add(field::Hash, RequestHash(subject::PasswordChange(userId), secret));
  return form;
}

Form ProgressSaveForm(std::string_view loginName, std::int32_t kills, std::int32_t deaths, std::int32_t score,
                      std::string_view secret) {
  Form form;
  // The typ field tells this request from the others that share the name field, so it has to match
  // the subject function used for the hash.
  form.Add(field::Kills, kills)
      .Add(field::Deaths, deaths)
      .Add(field::Score, score)
      .Add(field::Name, loginName)
      .Add(field::Typ, Kind(DataBaseTyp::Progress))
      .Add(field::Hash, RequestHash(subject::ProgressSave(loginName), secret));
  return form;
}

Form PlayTimeForm(std::string_view loginName, std::int32_t seconds, std::string_view secret) {
  Form form;
  form.Add(field::PlayTime, seconds)
      .Add(field::Name, loginName)
      .Add(field::Typ, Kind(DataBaseTyp::PlayTime))
      .Add(field::Hash, RequestHash(subject::PlayTime(loginName), secret));
  return form;
}

Form NickChangeForm(std::string_view loginName, std::string_view newNick, std::string_view secret) {
  Form form;
  form.Add(field::Name, loginName)
      .Add(field::Nick, newNick)
      .Add(field::Typ, Kind(DataBaseTyp::NickChange))
      .Add(field::Hash, RequestHash(subject::NickChange(loginName), secret));
  return form;
}

Form CoinsSetForm(std::int32_t userId, std::int32_t coins, std::string_view secret) {
  Form form;
  // The name field carries the numeric user id here, not a login name, and the hash subject is
  // that id as text.
  form.Add(field::Coins, coins)
      .Add(field::Name, userId)
      .Add(field::Typ, Kind(DataBaseTyp::CoinsSet))
      .Add(field::Hash, RequestHash(subject::CoinsSet(userId), secret));
  return form;
}

Form CoinsChangeForm(std::int32_t userId, std::int32_t expectedTotal, std::int32_t change,
                     std::string_view secret) {
  // The total goes into the coins field through CoinsSetForm, and the extra field holds the
  // change. With a total of 150 and a change of 50, the form has coins 150 and a coin change of
  // 50.
  Form form = CoinsSetForm(userId, expectedTotal, secret);
  form.Add(field::CoinChange, change);
  return form;
}

// Holds only the hash, so the caller has to add the typ and the remaining fields. The id behind
// the hash is optional and separate from the userId that the callers put in the name field.
Form BasicHashForm(std::optional<std::int32_t> basicHashUserId, std::string_view secret) {
  Form form;
  form.Add(field::Hash, RequestHash(subject::Basic(basicHashUserId), secret));
  return form;
}

Form CoinPurchaseForm(std::optional<std::int32_t> basicHashUserId, std::int32_t userId,
                      std::string_view purchaseJson, std::string_view secret) {
  Form form = BasicHashForm(basicHashUserId, secret);
  // Name is the numeric user id, and the purchase JSON is added as it is, without being parsed
  // here.
  form.Add(field::Typ, Kind(DataBaseTyp::CoinPurchase))
      .Add(field::Name, userId)
      .Add(field::Data, purchaseJson);
  return form;
}

Form SaveValueForm(std::optional<std::int32_t> basicHashUserId, std::int32_t userId, std::string_view key,
                   std::string_view value, std::string_view secret) {
  Form form = BasicHashForm(basicHashUserId, secret);
  // Key names the value to store and data holds the value itself, passed on unchanged; for
  // metadata the key is "meta" and the value is what FormatMetaData returns.
  form.Add(field::Typ, Kind(DataBaseTyp::SaveValue))
      .Add(field::Name, userId)
      .Add(field::Key, key)
      .Add(field::Data, value);
  return form;
}

// Needs neither a user nor a secret: the typ alone makes the request.
Form BanListForm() {
  Form form;
  form.Add(field::Typ, Kind(BanListTyp::List));
  return form;
}

Form BanCheckForm(std::string_view loginName) {
  Form form;
  // Differs from UserCheckForm only in the typ value, so the two are easy to mix up; neither
  // carries a hash.
  form.Add(field::Typ, Kind(BanListTyp::CheckUser)).Add(field::Name, loginName);
  return form;
}

Form UserCheckForm(std::string_view loginName) {
  Form form;
  form.Add(field::Typ, Kind(BanListTyp::RequestUser)).Add(field::Name, loginName);
  return form;
}

Form BanUserForm(std::string_view loginName, std::string_view reason, std::string_view clientIp,
                 std::string_view secret) {
  Form form;
  // The hash covers only the name of the user being banned; reason and address are plain fields.
  // BannedBy is a fixed constant, not an argument.
  form.Add(field::Name, loginName)
      .Add(field::Reason, reason)
      .Add(field::MyIp, clientIp)
      .Add(field::BannedBy, BannedByAdmin)
      .Add(field::Type, BanTypeBanUser)
      .Add(field::Hash, RequestHash(subject::BanUser(loginName), secret));
  return form;
}

Form ClanScoreForm(std::int32_t clanId, std::int32_t score, std::string_view secret) {
  Form form;
  // The subject is empty, so the hash is the same for every clan and score under one secret. The
  // score travels in the settings field.
  form.Add(field::Type, ClanTypeScore)
      .Add(field::Hash, RequestHash(subject::ClanScore(), secret))
      .Add(field::ClanId, clanId)
      .Add(field::Settings, score);
  return form;
}

Form SupportSubmitForm(std::string_view nickName, std::string_view title, std::string_view content,
                       std::string_view secret) {
  Form form;
  // All three support forms hash the nick name and also send it as the name field; the type value
  // tells them apart.
  form.Add(field::Hash, RequestHash(subject::Support(nickName), secret))
      .Add(field::Name, nickName)
      .Add(field::Title, title)
      .Add(field::Content, content)
      .Add(field::Type, Kind(SupportType::Submit));
  return form;
}

Form SupportCheckForm(std::string_view nickName, std::string_view secret) {
  Form form;
  form.Add(field::Hash, RequestHash(subject::Support(nickName), secret))
      .Add(field::Name, nickName)
      .Add(field::Type, Kind(SupportType::Check));
  return form;
}

Form SupportCloseForm(std::string_view nickName, std::int32_t ticketId, std::string_view secret) {
  Form form;
  // The id field is the ticket's number, whereas in ChangePasswordForm and ShopPurchaseForm the
  // same field holds a user id.
  form.Add(field::Hash, RequestHash(subject::Support(nickName), secret))
      .Add(field::Name, nickName)
      .Add(field::Id, ticketId)
      .Add(field::Type, Kind(SupportType::Close));
  return form;
}

Form ShopPurchaseForm(std::string_view loginName, std::int32_t userId, std::int32_t price,
                      std::string_view purchasesLine, std::string_view secret) {
  Form form;
  // The coins field holds the price here, not a balance as in CoinsSetForm. The purchases line is
  // added as given, so the caller encodes it beforehand, for example with CompilePurchases.
  form.Add(field::Hash, RequestHash(subject::ShopPurchase(loginName), secret))
      .Add(field::Id, userId)
      .Add(field::Name, loginName)
      .Add(field::Coins, price)
      .Add(field::Line, purchasesLine);
  return form;
}

}  // namespace rask::protocol
