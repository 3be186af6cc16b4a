/*
 * Makes a throw-away TLS identity with the openssl command line tool and serves one canned HTTP
 * answer per connection with it. The certificate is built first and handed to the server's
 * constructor, which starts listening at once. Every accepted socket then runs on the event loop
 * through signals, so a test has to keep that loop running while it waits for an answer.
 */
#include "https_server.hpp"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTemporaryDir>

#include <memory>

namespace corvanel::test {

std::optional<TestCertificate> makeTestCertificate(QString* error) {
    QTemporaryDir dir;
    const QString keyPath = dir.filePath(QStringLiteral("key.pem"));
    const QString certPath = dir.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                   "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                   "-keyout", keyPath, "-out", certPath});
    // A program that cannot be started also ends up here, since waitForFinished then returns
    // false.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl could not make a test certificate: ") + openssl.errorString() +
                 QString::fromLocal8Bit(openssl.readAllStandardError());
        return std::nullopt;
    }
    QFile keyFile(keyPath);
    QFile certFile(certPath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("openssl wrote no key or certificate");
        return std::nullopt;
    }
    // Both files are read into memory here, because the temporary folder is deleted when the
    // function returns.
    TestCertificate made{QSslCertificate(certFile.readAll(), QSsl::Pem),
                         QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem)};
    if (made.certificate.isNull() || made.key.isNull()) {
        *error = QStringLiteral("the test certificate or key does not load");
        return std::nullopt;
    }
    return made;
}

HttpsServer::HttpsServer(TestCertificate identity) : identity_(std::move(identity)) {
    // With no port given, the system picks a free one, so baseAddress is right only after this
    // call.
    listen(QHostAddress::LocalHost);
}

QString HttpsServer::baseAddress() const {
    return QStringLiteral("https://127.0.0.1:%1/downloads/").arg(serverPort());
}

void HttpsServer::incomingConnection(qintptr socketDescriptor) {
    // Counted before the TLS handshake, so a client that rejects the certificate raises this but
    // not `requests`.
    ++connections;
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        socket->deleteLater();
        return;
    }
    socket->setLocalCertificate(identity_.certificate);
    socket->setPrivateKey(identity_.key);
    // Shared by all readyRead calls of this socket, as a request head may arrive in several
    // pieces.
    auto head = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, this, [this, socket, head] {
        const bool wasComplete = head->contains("\r\n\r\n");
        head->append(socket->readAll());
        // Goes on only in the call that completes the head: later bytes, such as a request body,
        // get no second answer.
        if (wasComplete || !head->contains("\r\n\r\n")) return;
        ++requests;
        lastRequestLine = head->left(head->indexOf("\r\n"));
        if (silent) return;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + " Test\r\n" +
                              "Content-Type: text/plain\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        socket->write(response);
        socket->disconnectFromHost();  // after the pending bytes are written
    });
    socket->startServerEncryption();
}

} // namespace corvanel::test
