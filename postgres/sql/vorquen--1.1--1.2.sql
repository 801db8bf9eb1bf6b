-- Vorquen 1.1 to 1.2: no change to the SQL functions; the version follows
-- the library's (the datum step is vorquen_postgis's).
\echo Use "ALTER EXTENSION vorquen UPDATE TO '1.2'" to load this file. \quit
