#include <stdio.h>

int main(void)
{
    printf("Hello from VXR4!\n");
    return 0;
}
