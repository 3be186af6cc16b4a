// In-memory stand-ins for the platform services, for tests of the code that uses them.
#pragma once
#include "shell/services/launcher.hpp"
#include "shell/services/secure_store.hpp"

#include <QList>
#include <QTimer>

#include <map>

namespace corvanel {

// Keeps values in memory and answers on the next turn of the event loop, like the real store.
// With `failing` set every read reports no value and every write false.
class MemoryStore final : public QObject, public SecureStore {
    Q_OBJECT
public:
    using QObject::QObject;

    std::map<std::string, std::string> values;
    bool failing = false;
    int writes = 0;

    void read(const std::string& key, ReadDone done) override {
        std::optional<std::string> value;
        if (auto it = values.find(key); !failing && it != values.end()) value = it->second;
        QTimer::singleShot(0, this, [done = std::move(done), value] { done(value); });
    }
    void write(const std::string& key, const std::string& value, WriteDone done) override {
        ++writes;
        if (!failing) values[key] = value;
        QTimer::singleShot(0, this, [done = std::move(done), ok = !failing] { done(ok); });
    }
};

// Records the addresses it is asked to open instead of opening them.
class RecordingLauncher final : public Launcher {
    Q_OBJECT
public:
    using Launcher::Launcher;
    QList<QUrl> opened;
    void openUrl(const QUrl& url) override { opened.append(url); }
};

} // namespace corvanel
