#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAXLINES 500

static int compare(const void *a, const void *b)
{
    return strcmp(*(char *const *)a, *(char *const *)b);
}

int main(void)
{
    static char text[MAXLINES][128];
    char *lines[MAXLINES];
    int n = 0, i;
    while (n < MAXLINES && fgets(text[n], sizeof text[n], stdin)) {
        lines[n] = text[n];
        n++;
    }
    qsort(lines, n, sizeof lines[0], compare);
    for (i = 0; i < n; i++) fputs(lines[i], stdout);
    return 0;
}
