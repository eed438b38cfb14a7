#include <stdio.h>

int main(void)
{
    double a, b;
    char op;
    while (scanf("%lf %c %lf", &a, &op, &b) == 3) {
        switch (op) {
        case '+': printf("%g\n", a + b); break;
        case '-': printf("%g\n", a - b); break;
        case '*': printf("%g\n", a * b); break;
        case '/':
            if (b == 0) printf("division by zero\n");
            else printf("%g\n", a / b);
            break;
        default: printf("unknown operator %c\n", op);
        }
    }
    return 0;
}
