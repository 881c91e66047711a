/*
 * Checks a list of text rows through what it returns and what reaches a file. Rows go in without
 * line ends; the whole text and the saved file carry CR LF after each, while the last row is read
 * back without it. The tests go from edits in memory, through growth, to saving and spilling to a
 * file.
 */
#include "listing/row_list.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_io.h"
#include "test_support.h"

namespace tarvil {
namespace {

TEST(RowList, AppendReadAndReplaceTheLastRow) {
    RowList rows;
    EXPECT_TRUE(rows.Empty());
    EXPECT_EQ(rows.LastRow(), "");
    rows.Append("first");
    rows.Append("second");
    EXPECT_EQ(rows.Count(), 2u);
    EXPECT_EQ(rows.LastRow(), "second");
    rows.ReplaceLastRow(std::string(rows.LastRow()) + "!!");
    EXPECT_EQ(rows.LastRow(), "second!!");
    // Shorter than the "second!!" it replaces, so leftover characters would show up in the text
    // below.
    rows.ReplaceLastRow("2");
    EXPECT_EQ(rows.Text(), "first\r\n2\r\n");
}

TEST(RowList, GrowsAndKeepsContent) {
    RowList rows;
    std::string expected;
    // Adds up to 2,288,890 bytes with the line ends, so the text has to grow far beyond a few
    // rows.
    for (int i = 0; i < 200000; ++i) {
        std::string row = "row " + std::to_string(i);
        rows.Append(row);
        expected += row + "\r\n";
    }
    EXPECT_EQ(rows.Count(), 200000u);
    EXPECT_EQ(rows.Text(), expected);
    EXPECT_EQ(rows.LastRow(), "row 199999");
}

TEST(RowList, SaveWritesEveryRowWithCrLfAndClearEmpties) {
    test::ScratchFolder folder;
    RowList rows;
    rows.Append(" a");
    rows.Append("");
    rows.Append("b ");
    // These 26 bytes outnumber the 10 saved below, so a file that was not truncated would keep an
    // old tail.
    std::string path = folder.Write("out.txt", "old content that is longer");
    platform::File file = platform::File::CreateOrTruncate(path);
    rows.SaveTo(file);
    file.Close();
    EXPECT_EQ(test::ReadFile(path), " a\r\n\r\nb \r\n");

    rows.Clear();
    EXPECT_TRUE(rows.Empty());
    EXPECT_EQ(rows.Text(), "");
    rows.Append("again");
    EXPECT_EQ(rows.Text(), "again\r\n");
}

TEST(RowList, SpilledRowsReachTheFileInOrderAndTheLastRowStaysChangeable) {
    test::ScratchFolder folder;
    std::string path = folder.Write("spill.txt", "");
    platform::File file = platform::File::CreateOrTruncate(path);
    RowList rows;
    // The rows come to 16,176 bytes, far above this 100, so spilling happens while rows are still
    // being added and replaced.
    rows.SpillTo(file, 100);
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        std::string row = "row number " + std::to_string(i);
        rows.Append(row);
        if (i % 7 == 0) {
            // As when a pair held at the end of a block is completed.
            row += "!!";
            rows.ReplaceLastRow(std::string(rows.LastRow()) + "!!");
        }
        EXPECT_EQ(rows.LastRow(), row);
        expected += row + "\r\n";
    }
    EXPECT_LT(rows.Text().size(), 200u);  // only the tail is kept in memory
    EXPECT_EQ(rows.Count(), 1000u);
    // Writes the tail still in memory after the rows already spilled; without it the file would
    // lack the last rows.
    rows.SaveTo(file);
    file.Close();
    EXPECT_EQ(test::ReadFile(path), expected);
}

}  // namespace
}  // namespace tarvil
