// A one-file HTTPS server on loopback for the update check: answers every GET with a fixed status
// and body, or stays silent. Its certificate is made for the test run with openssl.
#pragma once
#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <optional>

namespace corvanel::test {

struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
};

// A self-signed certificate for 127.0.0.1, valid for two days; nothing when openssl is missing or
// fails (why goes to `error`).
std::optional<TestCertificate> makeTestCertificate(QString* error);

class HttpsServer final : public QTcpServer {
    Q_OBJECT
public:
    explicit HttpsServer(TestCertificate identity);

    // What every request gets; with `silent` the server reads the request and never answers.
    int status = 200;
    QByteArray body;
    bool silent = false;

    int connections = 0;      // TCP connections accepted
    int requests = 0;         // complete request heads received
    QByteArray lastRequestLine;

    // "https://127.0.0.1:<port>/downloads/"
    QString baseAddress() const;

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    TestCertificate identity_;
};

} // namespace corvanel::test
