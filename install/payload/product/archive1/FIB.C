#include <stdio.h>

int main(void)
{
    unsigned long a = 0, b = 1, t;
    int i;
    for (i = 0; i < 40; i++) {
        printf("%2d %lu\n", i, a);
        t = a + b;
        a = b;
        b = t;
    }
    return 0;
}
