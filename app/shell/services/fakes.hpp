// In-memory stand-ins for the platform services, for tests of the code that uses them.
#pragma once
#include "shell/services/launcher.hpp"
#include "shell/services/secure_store.hpp"

#include <QList>
#include <QTimer>

#include <functional>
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

// A credential store behind a password prompt: counts the requests that reach it (on a locked or new
// keyring each one raises the prompt) and answers each with `answer`; a read of a key it does not hold
// answers Missing unless refused. With `holding` set the answers wait for release(), as behind an
// open prompt.
class PromptingBackend final : public QObject, public CredentialBackend {
    Q_OBJECT
public:
    using QObject::QObject;

    std::map<std::string, std::string> values;
    CredentialAnswer answer = CredentialAnswer::Refused;
    bool holding = false;
    int requests = 0;

    void read(const std::string& key, ReadDone done) override {
        ++requests;
        CredentialAnswer a = answer;
        std::string value;
        if (a == CredentialAnswer::Done) {
            if (auto it = values.find(key); it != values.end()) value = it->second;
            else a = CredentialAnswer::Missing;
        }
        later([done = std::move(done), a, value] { done(a, value); });
    }
    void write(const std::string& key, const std::string& value, WriteDone done) override {
        ++requests;
        const CredentialAnswer a = answer == CredentialAnswer::Refused ? CredentialAnswer::Refused : CredentialAnswer::Done;
        if (a == CredentialAnswer::Done) values[key] = value;
        later([done = std::move(done), a] { done(a); });
    }
    // Answers every held request.
    void release() {
        holding = false;
        auto held = std::move(held_);
        for (auto& answer : held) QTimer::singleShot(0, this, std::move(answer));
    }

private:
    void later(std::function<void()> answer) {
        if (holding) held_.push_back(std::move(answer));
        else QTimer::singleShot(0, this, std::move(answer));
    }
    QList<std::function<void()>> held_;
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
