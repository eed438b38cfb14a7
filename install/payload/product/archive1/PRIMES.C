#include <stdio.h>

#define LIMIT 1000

int main(void)
{
    static char composite[LIMIT + 1];
    int i, j;
    for (i = 2; i <= LIMIT; i++) {
        if (composite[i]) continue;
        printf("%d\n", i);
        for (j = i * i; j <= LIMIT; j += i) composite[j] = 1;
    }
    return 0;
}
