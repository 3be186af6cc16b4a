#include "open_files.hpp"

#include "screens/screen_models.hpp"
#include "startup.hpp"

#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace corvanel::shell {
namespace {

// The inputs the files go to, in the order they are named.
constexpr const char* kInputIds[] = {"vendors", "staff"};

QUrl fileUrl(const std::string& argument) {
    const QString text = QString::fromStdString(argument);
    // Only an explicit "file:" makes a URL: a Windows path ("C:\...") has a colon too.
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return QUrl(text);
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

} // namespace

void openFiles(AppContext& context, std::vector<std::string> files) {
    files.resize(std::min(files.size(), std::size(kInputIds)));
    if (files.empty()) return;
    // Queued: the window comes up first, and the screens are there to show a notice.
    QMetaObject::invokeMethod(
        &context,
        [&context, files = std::move(files)] {
            for (std::size_t i = 0; i < files.size(); ++i)
                context.screenModels()->home()->loadFileAt(QString::fromLatin1(kInputIds[i]), fileUrl(files[i]), &context);
        },
        Qt::QueuedConnection);
}

} // namespace corvanel::shell
