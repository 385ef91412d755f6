#pragma once

#include <QString>

namespace vx9kr {

// Puts every settings store of this process, and of the programs it starts, under a root of its
// own for as long as it lives, so that tests and build-time tools never read or write the user's
// settings and can run side by side: `folder` where the store is a file; on Windows a registry
// key of its own, removed with everything under it at the end.
class ScratchSettingsRoot {
  public:
    explicit ScratchSettingsRoot(const QString& folder);
    ~ScratchSettingsRoot();

    ScratchSettingsRoot(const ScratchSettingsRoot&) = delete;
    ScratchSettingsRoot& operator=(const ScratchSettingsRoot&) = delete;

    // What VX9KR_SETTINGS_ROOT holds: the folder, or the registry key's full name.
    const QString& Root() const { return root_; }

  private:
    QString root_;
};

}  // namespace vx9kr
