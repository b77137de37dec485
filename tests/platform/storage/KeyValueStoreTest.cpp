// The contract both backends share, run against each.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/storage/KeyValueStore.h"
#include "support/TempFolder.h"

namespace rask::storage {
namespace {

// One row of the test matrix: a label for the test names and a factory that gets the folder to
// work in. The memory backend ignores the folder.
struct Backend {
  const char* Name;
  std::function<std::unique_ptr<KeyValueStore>(const std::filesystem::path& folder)> Make;
};

// Each test below runs once per backend, with a new folder and a new store each time, so no test
// sees the keys of another.
class KeyValueStoreContract : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.empty());
    store = GetParam().Make(folder);
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the store
    // without a null check.
    ASSERT_NE(store, nullptr);
  }
  // The store closes before its folder goes.
  void TearDown() override { store.reset(); }
  // Members are initialised in the order they are declared, so this must stay above folder, which
  // reads its path.
  rask::testing::TempFolder scratch{"rask-kv"};
  const std::filesystem::path folder = scratch.Path();
  std::unique_ptr<KeyValueStore> store;
};

TEST_P(KeyValueStoreContract, MissingKeysReadAsEmptyOrZeroOrTheFallback) {
  EXPECT_FALSE(store->HasKey("absent"));
  EXPECT_EQ(store->GetString("absent"), "");
  EXPECT_EQ(store->GetInt("absent"), 0);
  EXPECT_EQ(store->GetFloat("absent"), 0.0f);
  EXPECT_EQ(store->GetString("absent", "dflt"), "dflt");
  EXPECT_EQ(store->GetInt("absent", 7), 7);
  EXPECT_EQ(store->GetFloat("absent", 1.5f), 1.5f);
  // Deleting a key that is not there counts as success.
  EXPECT_TRUE(store->DeleteKey("absent"));
}

TEST_P(KeyValueStoreContract, ValuesComeBackExactly) {
  // The length is given because the text holds a zero byte: without it the string would end after
  // the first 5 bytes instead of holding all 16.
  const std::string awkward("n\xC3\xBCll\0byte|:;'\"%", 16);
  ASSERT_TRUE(store->SetString("text", awkward));
  // The empty string is a key like any other.
  ASSERT_TRUE(store->SetString("", "empty key"));
  ASSERT_TRUE(store->SetString("blank", ""));
  ASSERT_TRUE(store->SetInt("min", std::numeric_limits<std::int32_t>::min()));
  ASSERT_TRUE(store->SetInt("max", std::numeric_limits<std::int32_t>::max()));
  ASSERT_TRUE(store->SetFloat("tiny", std::numeric_limits<float>::denorm_min()));
  ASSERT_TRUE(store->SetFloat("negzero", -0.0f));
  ASSERT_TRUE(store->SetFloat("inf", std::numeric_limits<float>::infinity()));
  ASSERT_TRUE(store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
  ASSERT_TRUE(store->SetFloat("opacity", 0.35f));

  EXPECT_EQ(store->GetString("text"), awkward);
  EXPECT_EQ(store->GetString(""), "empty key");
  EXPECT_TRUE(store->HasKey("blank"));
  // A stored empty string is a value, so the fallback "x" must not appear.
  EXPECT_EQ(store->GetString("blank", "x"), "");
  EXPECT_EQ(store->GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->GetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(store->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  // Negative zero compares equal to zero, so only the sign bit shows that it survived. The
  // positive fallback makes a missing key fail the check.
  EXPECT_TRUE(std::signbit(store->GetFloat("negzero", 1.0f)));
  EXPECT_EQ(store->GetFloat("inf"), std::numeric_limits<float>::infinity());
  // NaN is not equal even to itself, so an equality check could never pass.
  EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
  EXPECT_EQ(store->GetFloat("opacity"), 0.35f);
}

// Values are not converted between types. A key holds one value of one type, and the latest write
// decides both: the text "12" is not readable as the number 12, and the earlier integer does not
// linger beside it.
TEST_P(KeyValueStoreContract, AKeyHoldingAnotherTypeReadsAsTheFallback) {
  ASSERT_TRUE(store->SetInt("k", 12));
  EXPECT_EQ(store->GetString("k"), "");
  EXPECT_EQ(store->GetFloat("k", -1.0f), -1.0f);
  ASSERT_TRUE(store->SetString("k", "12"));  // overwriting changes the type
  EXPECT_EQ(store->GetInt("k", 5), 5);
  EXPECT_EQ(store->GetString("k"), "12");
  ASSERT_TRUE(store->SetFloat("k", 2.0f));
  EXPECT_EQ(store->GetInt("k"), 0);
  EXPECT_EQ(store->GetFloat("k"), 2.0f);
  EXPECT_TRUE(store->HasKey("k"));
}

TEST_P(KeyValueStoreContract, DeleteRemovesOnlyThatKey) {
  ASSERT_TRUE(store->SetString("a", "1"));
  ASSERT_TRUE(store->SetString("b", "2"));
  ASSERT_TRUE(store->DeleteKey("a"));
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetString("a"), "");
  EXPECT_EQ(store->GetString("b"), "2");
}

// The label from each row becomes the end of the test name, so it must be unique and made of
// characters that gtest allows there.
INSTANTIATE_TEST_SUITE_P(
    Backends, KeyValueStoreContract,
    ::testing::Values(Backend{"Memory", [](const std::filesystem::path&) { return MakeMemoryStore(); }},
                      Backend{"Sqlite",
                              [](const std::filesystem::path& folder) -> std::unique_ptr<KeyValueStore> {
                                // A failed open is reported here with its error text, then
                                // returned as null, which the check in SetUp turns into a stop
                                // before the body runs.
                                auto opened = OpenSqliteStore((folder / "settings.db").string());
                                if (!opened) ADD_FAILURE() << opened.ErrorText();
                                return opened ? std::move(opened).Value() : nullptr;
                              }}),
    [](const ::testing::TestParamInfo<Backend>& backend) { return std::string(backend.param.Name); });

}  // namespace
}  // namespace rask::storage
