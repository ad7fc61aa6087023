# list-side tests
