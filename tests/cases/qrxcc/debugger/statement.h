/* A bare statement, which compiles only inside a function that sees count. */
count--;
