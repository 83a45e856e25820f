/* The image's health check: asks the service in the same container for GET /v1/health on
 * 127.0.0.1:8039 (or the port given as the first argument) and exits with 0 when it answers 200 with
 * {"status":"ok"} within three seconds, 1 otherwise. The image has no shell and no HTTP client, so
 * this small static program is all it needs. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const int port = argc > 1 ? atoi(argv[1]) : 8039;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0 || port <= 0 || port > 65535)
        return 1;
    const struct timeval limit = {3, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons((unsigned short)port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (const struct sockaddr*)&address, sizeof address) != 0)
        return 1;
    static const char request[] = "GET /v1/health HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n";
    if (write(fd, request, sizeof request - 1) != (ssize_t)(sizeof request - 1))
        return 1;
    char answer[4096];
    size_t length = 0;
    ssize_t got;
    while (length < sizeof answer - 1 && (got = read(fd, answer + length, sizeof answer - 1 - length)) > 0)
        length += (size_t)got;
    answer[length] = '\0';
    close(fd);
    return strncmp(answer, "HTTP/1.1 200", 12) == 0 && strstr(answer, "{\"status\":\"ok\"}") != NULL ? 0 : 1;
}
