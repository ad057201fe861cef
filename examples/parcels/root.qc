/* The square root, by Newton's method: the guesses fall until they can fall no further. */
double root(double square) {
    double guess = square + 1;
    double better = (guess + square / guess) / 2;

    if (square <= 0)
        return 0;
    while (better < guess) {
        guess = better;
        better = (guess + square / guess) / 2;
    }
    return guess;
}
