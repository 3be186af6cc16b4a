// The secure key-value store (the system's credential store) for the few preferences the program
// keeps, such as the language under "kq.lang.v1".
#pragma once
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvanel {

// Asynchronous key-value store. Every failure is silent: a failed read reports no value, a failed
// write reports false. Each callback runs exactly once, on the calling (user-interface) thread, and
// never before the call that started it has returned. Callbacks still pending when the store is
// destroyed are dropped.
class SecureStore {
public:
    using ReadDone = std::function<void(std::optional<std::string>)>;
    using WriteDone = std::function<void(bool)>;

    virtual ~SecureStore() = default;
    virtual void read(const std::string& key, ReadDone done) = 0;
    virtual void write(const std::string& key, const std::string& value, WriteDone done) = 0;
};

// How the platform's credential store answered one request. A missing entry is an ordinary answer;
// anything else that fails (a cancelled or refused password prompt, no store at all) is a refusal.
enum class CredentialAnswer { Done, Missing, Refused };

// One request at a time to the platform's credential store, which may put up a password prompt for
// it. Same callback rules as SecureStore.
class CredentialBackend {
public:
    using ReadDone = std::function<void(CredentialAnswer, std::string value)>;
    using WriteDone = std::function<void(CredentialAnswer)>;

    virtual ~CredentialBackend() = default;
    virtual void read(const std::string& key, ReadDone done) = 0;
    virtual void write(const std::string& key, const std::string& value, WriteDone done) = 0;
};

// QtKeychain: Windows Credential Manager, macOS Keychain, the freedesktop Secret Service (e.g. GNOME
// Keyring) on Linux. Never falls back to storing values in the clear. Without a reachable store both
// operations are refused within milliseconds. `service` names the program's entries.
std::unique_ptr<CredentialBackend> qtKeychainBackend(const QString& service);

// The store the program uses. A locked or new keyring answers each request with a password prompt
// that takes the keyboard and mouse, so the store is asked at most once per session after a refusal:
// requests go to it one at a time, and once one is refused every later request fails at once without
// reaching it, until the program starts again.
class KeychainStore final : public QObject, public SecureStore {
    Q_OBJECT
public:
    explicit KeychainStore(QString service = QStringLiteral("Corvanel"), QObject* parent = nullptr);
    explicit KeychainStore(std::unique_ptr<CredentialBackend> backend, QObject* parent = nullptr);
    ~KeychainStore() override;

    void read(const std::string& key, ReadDone done) override;
    void write(const std::string& key, const std::string& value, WriteDone done) override;

    // True once the credential store refused a request in this session.
    bool refused() const { return refused_; }

private:
    struct Request {
        std::string key;
        std::optional<std::string> value;  // set: a write
        ReadDone read;
        WriteDone write;
    };
    void enqueue(Request request);
    void next();
    void fail(Request request);

    std::unique_ptr<CredentialBackend> backend_;
    std::deque<Request> waiting_;
    bool busy_ = false;
    bool refused_ = false;
};

} // namespace corvanel
