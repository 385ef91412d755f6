#include <filesystem>
#include <system_error>

#include "cli/CommandTable.h"
#include "cli/ListWords.h"
#include "platform/ChecksumList.h"
#include "platform/FileVerdict.h"
#include "platform/Format.h"
#include "platform/Paths.h"

namespace vx9kr::cli {

// Only the folder's own list: the one above it would also judge files outside the folder asked
// about, and name them by paths from another folder.
int RunCheckCommand(const OptionValues& options, FlashEnvironment& env) {
    const std::string& folder = options.find(kOperand)->second;
    const std::filesystem::path file = PathFromText(folder) / kChecksumListName;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        env.err << kProgramName << ": no " << kChecksumListName << " in " << folder << "\n";
        env.err.flush();
        return EXIT_FAILED;
    }
    const Result<ChecksumList> list = ChecksumList::Read(file);
    if (!list) {
        env.err << kProgramName << ": " << list.Error() << "\n";
        env.err.flush();
        return EXIT_FAILED;
    }
    const std::vector<ListedFile> judged = JudgeListedFiles(*list);
    std::size_t matching = 0;
    for (const ListedFile& listed : judged) {
        env.out << listed.path << ": " << VerdictWord(listed.verdict) << "\n";
        matching += listed.verdict == FileVerdict::Matches ? 1 : 0;
    }
    env.out << Format("%zu of %zu listed files match.\n", matching, judged.size());
    env.out.flush();
    return matching == judged.size() ? EXIT_OK : EXIT_FAILED;
}

}  // namespace vx9kr::cli
