/*
 * Checks how the program's own path yields its application name and its ini file. The application
 * name is the base name with only the last extension removed, and a name starting with a dot is
 * kept whole. With an empty command tail, the ini file replaces the program's extension, or is
 * appended, beside the program in the text's own separators. A tail names a file in the program's
 * folder instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "harness/TempFolder.h"
#include "platform/Paths.h"
#include "platform/ProgramFile.h"

namespace vx9kr {
namespace {

struct NameCase {
    const char* program;
    const char* name;
};

TEST(ProgramFileTest, ApplicationNameIsTheProgramFilesBaseName) {
    const NameCase cases[] = {
        {"C:\\Kit\\Loader\\Panelflash.exe", "Panelflash"},
        {"/opt/kit/Loader/Coreflash", "Coreflash"},
        {"Loader/Other.v2.exe", "Other.v2"},
        {"Panelflash", "Panelflash"},
        {"/kit/.hidden", ".hidden"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(ApplicationName(c.program), c.name) << c.program;
}

TEST(ProgramFileTest, WithoutACommandTailTheIniFileLiesBesideTheProgram) {
    EXPECT_EQ(ProgramIniFile("", "C:\\Kit\\Flashguide.exe"), "C:\\Kit\\Flashguide.ini");
    EXPECT_EQ(ProgramIniFile("", "/opt/kit/Loader/Panelflash"), "/opt/kit/Loader/Panelflash.ini");
}

// The file named by the tail is written into the kit folder, so the result must name that file
// beside the program.
TEST(ProgramFileTest, ACommandTailNamesTheIniFileBesideTheProgramWhereItIs) {
    test::TempFolder kit;
    kit.Write("other.ini", {});
    const std::string program = PathToText(kit.Path() / "Flashguide");
    EXPECT_EQ(ProgramIniFile("other.ini", program), PathToText(kit.Path() / "other.ini"));
}

}  // namespace
}  // namespace vx9kr
