// The native open and save dialogs behind a small interface, so tests can answer them.
#pragma once
#include <QString>

#include <functional>
#include <optional>

namespace corvanel::screens {

class FileDialogs {
public:
    using PathCallback = std::function<void(std::optional<QString> path)>;
    virtual ~FileDialogs() = default;

    // One existing table file (csv, tsv, txt, xlsx); nothing when cancelled. Never blocks the caller.
    virtual void chooseTableFile(PathCallback done) = 0;
    // A path to save to, with `suggestedName` pre-filled and its extension as the default one; the
    // dialog asks before an existing file is replaced. Nothing when cancelled.
    virtual void chooseSavePath(const QString& suggestedName, PathCallback done) = 0;
};

// QFileDialog, shown without an owner window so the main window stays usable. Native where the
// platform has one (Windows common dialogs), Qt's own dialog otherwise.
class QtFileDialogs final : public FileDialogs {
public:
    void chooseTableFile(PathCallback done) override;
    void chooseSavePath(const QString& suggestedName, PathCallback done) override;
};

} // namespace corvanel::screens
