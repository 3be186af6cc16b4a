// The secure key-value store (the system's credential store) for the few preferences the program
// keeps, such as the language under "kq.lang.v1".
#pragma once
#include <QObject>
#include <QString>

#include <functional>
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

// The platform's credential store through QtKeychain: Windows Credential Manager, macOS Keychain,
// the freedesktop Secret Service (e.g. GNOME Keyring) on Linux. Never falls back to storing values in
// the clear. Without a reachable store both operations fail within milliseconds.
class KeychainStore final : public QObject, public SecureStore {
    Q_OBJECT
public:
    // `service` names the program's entries in the credential store.
    explicit KeychainStore(QString service = QStringLiteral("Corvanel"), QObject* parent = nullptr);

    void read(const std::string& key, ReadDone done) override;
    void write(const std::string& key, const std::string& value, WriteDone done) override;

private:
    QString service_;
};

} // namespace corvanel
