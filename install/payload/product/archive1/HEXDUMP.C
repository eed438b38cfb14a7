#include <stdio.h>

int main(int argc, char *argv[])
{
    FILE *f;
    unsigned char row[16];
    size_t n, i;
    long offset = 0;
    if (argc != 2) {
        fprintf(stderr, "usage: HEXDUMP file\n");
        return 1;
    }
    f = fopen(argv[1], "rb");
    if (f == NULL) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    while ((n = fread(row, 1, sizeof row, f)) > 0) {
        printf("%08lX ", offset);
        for (i = 0; i < n; i++) printf(" %02X", row[i]);
        putchar('\n');
        offset += (long)n;
    }
    fclose(f);
    return 0;
}
