/* The floor of a durable save: writes 11 KB (the size of a one-page questionnaire) to the named file as
   rk38-cli saves it: a new temporary file beside it, fsync, rename over the target, fsync of the folder.
   Usage: rk38_durable_save_floor FILE */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static char bytes[11 * 1024];
    char temp[4096];
    if (argc != 2 || snprintf(temp, sizeof temp, "%s.floor.tmp", argv[1]) >= (int)sizeof temp)
        return 2;
    memset(bytes, 'x', sizeof bytes);
    const int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return 1;
    if (write(fd, bytes, sizeof bytes) != (ssize_t)sizeof bytes || fsync(fd) != 0 || close(fd) != 0 ||
        rename(temp, argv[1]) != 0) {
        unlink(temp);
        return 1;
    }
    const char* slash = strrchr(argv[1], '/');
    char folder[4096] = ".";
    if (slash) {
        const size_t n = slash == argv[1] ? 1 : (size_t)(slash - argv[1]);
        memcpy(folder, argv[1], n);
        folder[n] = '\0';
    }
    const int dir = open(folder, O_RDONLY | O_CLOEXEC);
    if (dir < 0 || fsync(dir) != 0)
        return 1;
    close(dir);
    return 0;
}
