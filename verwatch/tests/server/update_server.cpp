// The update server of the version checker's tests: an https file server on
// 127.0.0.1 over Qt Network's QSslServer, with the certificate and key the
// test made for "localhost".
//
//   update_server <folder> <certificate> <key> <port file> [<held file name>]
//
// It serves GET requests for files below the folder (a path with a ".."
// part, or a missing file, gets 404), writes the port it listens on to the
// port file once it listens, and never answers a request for the held file,
// so that a test can press "Stop" while the download waits.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <cstdio>

namespace {

QByteArray Response(const QByteArray& status, const QByteArray& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// The answer to a request's first line "GET /path HTTP/1.1"; empty for a
// request held without an answer.
QByteArray Answer(const QString& folder, const QByteArray& request_line, const QString& held) {
    const QList<QByteArray> words = request_line.split(' ');
    if (words.size() < 2 || words[0] != "GET")
        return Response("400 Bad Request", "");
    const QString path = QString::fromUtf8(words[1]);
    if (path.split('/').contains(".."))
        return Response("404 Not Found", "");
    if (!held.isEmpty() && path.endsWith('/' + held))
        return {};
    QFile file(folder + path);
    if (!file.open(QIODevice::ReadOnly))
        return Response("404 Not Found", "");
    return Response("200 OK", file.readAll());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    const QString folder = args[1];
    const QString held = args.size() > 5 ? args[5] : QString();
    QFile certificate_file(args[2]);
    QFile key_file(args[3]);
    if (!certificate_file.open(QIODevice::ReadOnly) || !key_file.open(QIODevice::ReadOnly))
        return 2;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificate_file.readAll(), QSsl::Pem));
    configuration.setPrivateKey(QSslKey(key_file.readAll(), QSsl::Rsa, QSsl::Pem));
    QSslServer server;
    server.setSslConfiguration(configuration);
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, [&] {
        while (QSslSocket* socket = static_cast<QSslSocket*>(server.nextPendingConnection())) {
            auto* request = new QByteArray;
            QObject::connect(socket, &QSslSocket::readyRead, socket, [=] {
                request->append(socket->readAll());
                if (!request->contains("\r\n\r\n"))
                    return;
                const QByteArray answer = Answer(folder, request->left(request->indexOf("\r\n")), held);
                request->clear();
                if (answer.isEmpty())
                    return;
                socket->write(answer);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QSslSocket::disconnected, socket, [=] {
                delete request;
                socket->deleteLater();
            });
        }
    });
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    // Written whole under another name first, so the test never reads half.
    QFile port_file(args[4] + ".part");
    if (!port_file.open(QIODevice::WriteOnly))
        return 1;
    port_file.write(QByteArray::number(server.serverPort()));
    port_file.close();
    if (!QFile::rename(args[4] + ".part", args[4]))
        return 1;
    return app.exec();
}
