// What a progress file, its backup or neither loads as.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "progress/progress_store.h"
#include "progress_test_support.h"

namespace mervak::test {
namespace {

// A good backup, to show when the progress file itself was passed over.
const std::string BACKUP =
    R"({"counts":{"apple":9,"cap":9,"coin":9,"cola":9,"grenade":9,"paper":9,"purina":9},"total_points":777,"version":3})";
// Has to match the text of BACKUP. No case's own file holds a total of 777, so this record can
// only come from the backup.
const ProgressRecord FROM_BACKUP = record(777, counts_of(9, 9, 9, 9, 9, 9, 9));
// Expected when neither the file nor the backup loads: a zero total, with the counters still
// present.
const ProgressRecord EMPTY = record(0);

// One pair of file contents and the record they must load as. The name also becomes part of the
// test's name, so it has to be unique and made of letters, digits and underscores.
struct ReadCase {
    const char* name;
    // An empty string is not the same as no value: it still creates a file, one of zero bytes.
    std::optional<std::string> file;    // no value: no file at all
    std::optional<std::string> backup;  // likewise
    ProgressRecord expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. Printing the name alone keeps contents of up to 1 MiB out of the test output.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// A version 3 file with one member changed.
std::string v3(const std::string& total, const std::string& counts = R"({"cap":2,"cola":3})") {
    // Both arguments are pasted in as raw JSON, so the caller also picks the type: v3("15") gives
    // a number, v3(R"("15")") a text. The default counts load as counts_of(0, 3, 2, 0, 0, 0, 0),
    // because counts_of takes paper, cola, cap, apple, coin, purina, grenade in that order.
    return R"({"version":3,"total_points":)" + total + R"(,"counts":)" + counts + "}";
}

// Must stay below BACKUP, FROM_BACKUP and EMPTY, which are initialized in order of definition and
// copied here. A file is taken whole or not at all: one bad known counter sends the load to the
// backup, while an unknown one such as "hat" is ignored even at -4. A negative bank is accepted in
// version 3 only. Whole numbers may be written as reals, so 1.5e1 loads as 15 and 15.5 is refused.
// 9007199254740993 is 2^53 + 1, which a double cannot hold, so it shows that integers are not read
// through one.
const std::vector<ReadCase> CASES = {
    // versions
    {"v3_as_written",
     R"({"counts":{"apple":0,"cap":2,"coin":1,"cola":3,"grenade":1,"paper":0,"purina":0},"total_points":20,"version":3})",
     BACKUP, record(20, counts_of(0, 3, 2, 0, 1, 0, 1))},
    {"v1_bank_only_ignores_counts", R"({"version":1,"total_points":40,"counts":{"cap":5}})", BACKUP, record(40)},
    {"v1_negative_bank", R"({"version":1,"total_points":-5})", BACKUP, FROM_BACKUP},
    {"v2_with_counts", R"({"version":2,"total_points":12,"counts":{"coin":4,"purina":1}})", BACKUP,
     record(12, counts_of(0, 0, 0, 0, 4, 1, 0))},
    {"v2_negative_bank", R"({"version":2,"total_points":-5,"counts":{}})", BACKUP, FROM_BACKUP},
    {"v2_without_counts", R"({"version":2,"total_points":5})", BACKUP, FROM_BACKUP},
    {"v3_negative_bank", v3("-5"), BACKUP, record(-5, counts_of(0, 3, 2, 0, 0, 0, 0))},
    {"version_3_0_is_3", R"({"version":3.0,"total_points":1,"counts":{}})", BACKUP, record(1)},
    {"version_4", R"({"version":4,"total_points":1,"counts":{}})", BACKUP, FROM_BACKUP},
    {"version_0", R"({"version":0,"total_points":1,"counts":{}})", BACKUP, FROM_BACKUP},
    {"version_2_5", R"({"version":2.5,"total_points":1,"counts":{}})", BACKUP, FROM_BACKUP},
    {"version_text", R"({"version":"3","total_points":1,"counts":{}})", BACKUP, FROM_BACKUP},
    {"version_true", R"({"version":true,"total_points":1,"counts":{}})", BACKUP, FROM_BACKUP},
    {"no_version", R"({"total_points":1,"counts":{}})", BACKUP, FROM_BACKUP},
    // the bank
    {"bank_real_whole", v3("15.0"), BACKUP, record(15, counts_of(0, 3, 2, 0, 0, 0, 0))},
    {"bank_exponent_whole", v3("1.5e1"), BACKUP, record(15, counts_of(0, 3, 2, 0, 0, 0, 0))},
    {"bank_real_fraction", v3("15.5"), BACKUP, FROM_BACKUP},
    {"bank_text", v3(R"("15")"), BACKUP, FROM_BACKUP},
    {"bank_null", v3("null"), BACKUP, FROM_BACKUP},
    {"bank_missing", R"({"version":3,"counts":{}})", BACKUP, FROM_BACKUP},
    {"bank_int64_max", v3("9223372036854775807"), BACKUP,
     record(INT64_MAX, counts_of(0, 3, 2, 0, 0, 0, 0))},
    {"bank_int64_min", v3("-9223372036854775808"), BACKUP,
     record(INT64_MIN, counts_of(0, 3, 2, 0, 0, 0, 0))},
    {"bank_int64_min_as_real", v3("-9.223372036854775808e18"), BACKUP,
     record(INT64_MIN, counts_of(0, 3, 2, 0, 0, 0, 0))},
    {"bank_past_int64_max", v3("9223372036854775808"), BACKUP, FROM_BACKUP},
    {"bank_past_int64_min", v3("-9223372036854777856"), BACKUP, FROM_BACKUP},
    {"bank_real_2_pow_63", v3("9.223372036854775808e18"), BACKUP, FROM_BACKUP},
    {"bank_huge_real", v3("1e300"), BACKUP, FROM_BACKUP},
    {"bank_overflowing_real", v3("1e400"), BACKUP, FROM_BACKUP},
    {"bank_past_uint64", v3("99999999999999999999999"), BACKUP, FROM_BACKUP},
    {"bank_above_2_pow_53_exact", v3("9007199254740993"), BACKUP,
     record(9007199254740993, counts_of(0, 3, 2, 0, 0, 0, 0))},
    // the counters
    {"counter_real_whole", v3("1", R"({"apple":7.0})"), BACKUP, record(1, counts_of(0, 0, 0, 7, 0, 0, 0))},
    {"counter_fraction", v3("1", R"({"apple":2.5})"), BACKUP, FROM_BACKUP},
    {"counter_negative", v3("1", R"({"cap":3,"apple":-1})"), BACKUP, FROM_BACKUP},
    {"counter_text", v3("1", R"({"apple":"3"})"), BACKUP, FROM_BACKUP},
    {"counter_bool", v3("1", R"({"apple":true})"), BACKUP, FROM_BACKUP},
    {"counter_null", v3("1", R"({"apple":null})"), BACKUP, FROM_BACKUP},
    {"counter_past_int64", v3("1", R"({"coin":9223372036854775808})"), BACKUP, FROM_BACKUP},
    {"counter_huge_real", v3("1", R"({"coin":1e19})"), BACKUP, FROM_BACKUP},
    {"counters_missing_read_as_zero", v3("1", R"({"grenade":2})"), BACKUP,
     record(1, counts_of(0, 0, 0, 0, 0, 0, 2))},
    {"counts_not_object", v3("1", "[1,2,3]"), BACKUP, FROM_BACKUP},
    {"counts_text", v3("1", R"("cap")"), BACKUP, FROM_BACKUP},
    {"one_bad_counter_spoils_good_ones",
     R"({"version":3,"total_points":3,"extra":[1],"counts":{"cap":1,"hat":-4,"cola":"x"}})", BACKUP, FROM_BACKUP},
    {"unknown_counter_ignored", R"({"version":3,"total_points":3,"extra":[1],"counts":{"cap":1,"hat":-4}})",
     BACKUP, record(3, counts_of(0, 0, 1, 0, 0, 0, 0))},
    // damaged files and the backup
    {"not_json_good_backup", "progress, but not as we know it", BACKUP, FROM_BACKUP},
    {"cut_short_good_backup", R"({"counts":{"apple":0,"cap":2},"total_po)", BACKUP, FROM_BACKUP},
    {"empty_file_good_backup", "", BACKUP, FROM_BACKUP},
    {"not_object_good_backup", "[3]", BACKUP, FROM_BACKUP},
    {"trailing_garbage", v3("4") + "x", BACKUP, FROM_BACKUP},
    {"no_file_good_backup", std::nullopt, BACKUP, FROM_BACKUP},
    {"no_file_no_backup", std::nullopt, std::nullopt, EMPTY},
    {"damaged_file_damaged_backup", "{", R"({"version":3,"total_points":1,"counts":{"cap":-1}})", EMPTY},
    {"damaged_file_no_backup", "null", std::nullopt, EMPTY},
    {"deep_nesting_ignored",
     R"({"version":3,"total_points":2,"counts":{},"x":)" + std::string(30000, '[') + std::string(30000, ']') + "}",
     BACKUP, record(2)},
    // A real file is about 150 bytes; one beyond 64 KiB is not read at all.
    {"padded_to_the_size_limit", v3("6") + std::string(65536 - v3("6").size(), ' '), BACKUP,
     record(6, counts_of(0, 3, 2, 0, 0, 0, 0))},
    {"one_byte_over_the_size_limit", v3("6") + std::string(65537 - v3("6").size(), ' '), BACKUP, FROM_BACKUP},
    {"huge_file_no_backup", std::string(1 << 20, '['), std::nullopt, EMPTY},
    {"deep_nesting_cut_short", std::string(100000, '['), BACKUP, FROM_BACKUP},
    {"good_file_damaged_backup", v3("8"), "{{{", record(8, counts_of(0, 3, 2, 0, 0, 0, 0))},
};

class ProgressReading : public ::testing::TestWithParam<ReadCase> {};

// Writes the files by hand instead of through save_progress, so that they can hold contents no
// save would produce.
TEST_P(ProgressReading, LoadsTheExpectedRecord) {
    const ReadCase& c = GetParam();
    // Created inside the test, so each case has its own folder and a file without a value is
    // really absent.
    ScratchDir dir;
    const std::string path = dir.path("progress.json");
    if (c.file) write_text(path, *c.file);
    if (c.backup) write_text(path + ".backup", *c.backup);

    // Only the path of the progress file is passed: the loader finds the backup itself, by adding
    // ".backup" to that name.
    const ProgressRecord loaded = load_progress(path);
    EXPECT_EQ(loaded.total_points, c.expected.total_points);
    EXPECT_EQ(loaded.counts, c.expected.counts);
    // Reads the same files a second time, so load_total has to choose between file and backup just
    // as load_progress did.
    EXPECT_EQ(load_total(path), c.expected.total_points);
    // Every key needs an entry, whatever the file held: {"grenade":2} still loads with the other
    // six at zero, "hat" adds none, and the empty record is complete too.
    EXPECT_EQ(loaded.counts.size(), STAT_KEYS.size());
}

// Uses the case name in place of GoogleTest's default index, so a single case can be picked with a
// filter, for example FileContents/ProgressReading.LoadsTheExpectedRecord/version_4.
INSTANTIATE_TEST_SUITE_P(FileContents, ProgressReading, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace mervak::test
