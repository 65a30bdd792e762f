# Fetches the run-time files that are not Debian packages into the cache: sourced by
# scripts/test and scripts/bench. Exports where they are.
