/*
 * Wraps a raw POSIX datagram descriptor: Bind creates and binds it, Write sends with sendto, Read
 * and DiscardPending drain it with MSG_DONTWAIT, and WaitReadable polls it beside an optional wake
 * descriptor. The descriptor, the bound port and the last error text are its only state. Release
 * closes the descriptor and zeroes the port, and each method first checks for a descriptor of -1.
 * A move hands the descriptor over and leaves the source at -1, so one descriptor is closed by one
 * object.
 */
#include "card/protocol/links/plainudpsocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

QString SystemError(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

} // namespace

TPlainUdpSocket::~TPlainUdpSocket()
{
    Release();
}

// The moved-from object keeps -1 and port 0, so its destructor closes nothing.
TPlainUdpSocket::TPlainUdpSocket(TPlainUdpSocket&& Other) noexcept
    : FDescriptor(std::exchange(Other.FDescriptor, -1)), FLocalPort(std::exchange(Other.FLocalPort, 0)),
      FError(std::move(Other.FError))
{
}

TPlainUdpSocket& TPlainUdpSocket::operator=(TPlainUdpSocket&& Other) noexcept
{
    if (this != &Other) {
        // The descriptor held so far is closed before the other's is taken over; otherwise it
        // would stay open with nothing left to close it.
        Release();
        FDescriptor = std::exchange(Other.FDescriptor, -1);
        FLocalPort = std::exchange(Other.FLocalPort, 0);
        FError = std::move(Other.FError);
    }
    return *this;
}

void TPlainUdpSocket::Release()
{
    if (FDescriptor >= 0)
        ::close(FDescriptor);
    FDescriptor = -1;
    FLocalPort = 0;
}

bool TPlainUdpSocket::Bind()
{
    Release();
    // SOCK_CLOEXEC keeps the descriptor from passing into programs started with exec.
    const int Descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (Descriptor < 0) {
        FError = SystemError(errno);
        return false;
    }
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 lets the system choose a free port; getsockname then reads back which one it chose.
    Address.sin_port = 0;
    socklen_t Length = sizeof Address;
    if (::bind(Descriptor, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) != 0
        || ::getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Address), &Length) != 0) {
        FError = SystemError(errno);
        ::close(Descriptor);
        return false;
    }
    FDescriptor = Descriptor;
    FLocalPort = ntohs(Address.sin_port);
    FError.clear();
    return true;
}

bool TPlainUdpSocket::Write(QByteArrayView Data, const TIpv4Endpoint& Target)
{
    if (FDescriptor < 0) {
        FError = QStringLiteral("the socket is not open");
        return false;
    }
    sockaddr_in To{};
    To.sin_family = AF_INET;
    To.sin_port = htons(Target.Port());
    To.sin_addr.s_addr = htonl(Target.Address());
    for (;;) {
        // MSG_NOSIGNAL keeps a failed send from raising SIGPIPE.
        const ssize_t Sent = ::sendto(FDescriptor, Data.data(), size_t(Data.size()), MSG_NOSIGNAL,
                                      reinterpret_cast<const sockaddr*>(&To), sizeof To);
        // A datagram goes out whole or not at all, so any count short of the full size is taken as
        // a failure.
        if (Sent == Data.size())
            return true;
        if (Sent < 0 && errno == EINTR)
            continue;
        FError = Sent < 0 ? SystemError(errno) : QStringLiteral("the datagram was cut short");
        return false;
    }
}

bool TPlainUdpSocket::Read(QByteArray& Buffer, qsizetype& Size, TIpv4Endpoint& Sender)
{
    if (FDescriptor < 0)
        return false;
    for (;;) {
        sockaddr_in From{};
        socklen_t Length = sizeof From;
        const ssize_t Received = ::recvfrom(FDescriptor, Buffer.data(), size_t(Buffer.size()), MSG_DONTWAIT,
                                            reinterpret_cast<sockaddr*>(&From), &Length);
        if (Received < 0) {
            if (errno == EINTR)
                continue;
            // Nothing waits (EAGAIN), or an error the system reports for an
            // earlier datagram (a refused port): neither is a datagram.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                FError = SystemError(errno);
            return false;
        }
        if (From.sin_family != AF_INET)
            continue;
        Size = qsizetype(Received);
        Sender = TIpv4Endpoint(ntohl(From.sin_addr.s_addr), ntohs(From.sin_port));
        return true;
    }
}

void TPlainUdpSocket::DiscardPending()
{
    if (FDescriptor < 0)
        return;
    char Byte = 0;
    for (;;) {
        // With MSG_TRUNC, reading a single byte removes the whole datagram, whatever its length.
        // The loop ends only once recv fails, which is EAGAIN when nothing is left.
        const ssize_t Received = ::recv(FDescriptor, &Byte, 1, MSG_DONTWAIT | MSG_TRUNC);
        if (Received < 0 && errno == EINTR)
            continue;
        if (Received < 0)
            return;
    }
}

bool TPlainUdpSocket::WaitReadable(int TimeoutMs, int WakeDescriptor) const
{
    if (FDescriptor < 0)
        return false;
    pollfd Watched[2] = {{FDescriptor, POLLIN, 0}, {WakeDescriptor, POLLIN, 0}};
    // Without a wake descriptor, only the socket's entry is given to poll.
    const nfds_t Count = WakeDescriptor >= 0 ? 2 : 1;
    for (;;) {
        // A negative timeout becomes 0: poll then checks once and returns, instead of blocking
        // with no limit as it would for -1.
        const int Ready = ::poll(Watched, Count, TimeoutMs < 0 ? 0 : TimeoutMs);
        if (Ready < 0 && errno == EINTR)
            continue;
        return Ready > 0;
    }
}
