#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(void)
{
    int secret, guess, tries = 0;
    srand((unsigned)time(NULL));
    secret = rand() % 100 + 1;
    printf("Guess a number from 1 to 100.\n");
    while (scanf("%d", &guess) == 1) {
        tries++;
        if (guess < secret) printf("Higher.\n");
        else if (guess > secret) printf("Lower.\n");
        else { printf("Right, in %d tries.\n", tries); return 0; }
    }
    return 1;
}
