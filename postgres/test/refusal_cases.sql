-- The shared table of refusals (tests/data/refusal_cases.json, in the
-- psql variable cases), which the rules' and the tool's tests, Python's
-- and the npm package's read too: each case through the SQL function that
-- takes its options, refused with the case's SQLSTATE and a message that
-- ends in the table's words, the options as SQL names them.  The point
-- functions (vorquen_forward, vorquen_inverse) take the cases without a
-- datum step; vorquen_transform those with one, between SRID 4326 and
-- the SRID of the zone: the case's, or where none is given that of the
-- easting's zone (inverse) or, for a point the datum step itself refuses,
-- any zone of the datum (28407).  SQL has no heights but a geometry's Z,
-- which only vorquen_transform moves: a height without a datum step is
-- no SQL call.
\o /dev/null
CREATE TEMP TABLE refusal_cases AS
  SELECT value AS c FROM json_array_elements((:'cases')::json -> 'cases');

CREATE FUNCTION pg_temp.sql_number(v json) RETURNS text AS $$
  -- 1e400 stands for an infinity, which float8 spells so.
  SELECT CASE WHEN v::text::numeric > 1e308 THEN '''Infinity''::float8'
              WHEN v::text::numeric < -1e308 THEN '''-Infinity''::float8'
              ELSE v::text || '::float8' END
$$ LANGUAGE sql;

-- The statement for a case, and the options' names in its messages; null
-- where SQL has no call for it.
CREATE FUNCTION pg_temp.sql_call(c json, OUT statement text, OUT names json) AS $$
DECLARE
  fwd boolean := c->>'direction' = 'fwd';
  a text := c->'point'->>0;
  b text := c->'point'->>1;
  srid int4;
BEGIN
  IF c->>'datum' IS NULL AND c->>'operation' IS NULL THEN
    IF c->>'height' IS NOT NULL THEN RETURN; END IF;
    statement := format('SELECT vorquen_%s(%s, %s', CASE WHEN fwd THEN 'forward' ELSE 'inverse' END,
                        pg_temp.sql_number(c->'point'->0), pg_temp.sql_number(c->'point'->1));
    IF c->>'zone' IS NOT NULL THEN
      statement := statement || ', ' || (c->>'zone');
      IF c->>'max_offset' IS NOT NULL OR (c->>'easting_without_prefix')::boolean THEN
        statement := statement || ', ' || coalesce(c->>'max_offset', '4.5');
      END IF;
      IF (c->>'easting_without_prefix')::boolean THEN statement := statement || ', true'; END IF;
    ELSIF c->>'max_offset' IS NOT NULL THEN
      RETURN;  -- the point functions take max_offset after a zone
    END IF;
    statement := statement || ')';
    names := json_build_object('max_offset', 'the max_offset argument',
      'easting_without_prefix', 'the easting_without_prefix argument', 'zone', 'the zone argument');
    RETURN;
  END IF;
  IF c->>'max_offset' IS NOT NULL OR c->>'easting_without_prefix' IS NOT NULL THEN RETURN; END IF;
  srid := CASE WHEN c->>'zone' IS NOT NULL THEN 28400 + (c->>'zone')::int4 - 30
               WHEN NOT fwd THEN 28400 + vorquen_zone_of_easting(b::float8) - 30
               WHEN c->>'message' LIKE 'datum step: %' THEN 28407 END;
  IF srid IS NULL THEN RETURN; END IF;
  statement := format('SELECT vorquen_transform(%L::geometry, %s%s)',
    CASE WHEN fwd THEN format('SRID=4326;POINT%s(%s %s%s)',
                              CASE WHEN c->>'height' IS NOT NULL THEN ' Z ' ELSE '' END,
                              a, b, coalesce(' ' || (c->>'height'), ''))
         ELSE format('SRID=%s;POINT(%s %s)', srid, b, a) END,
    CASE WHEN fwd THEN srid ELSE 4326 END,
    coalesce(', ' || (c->>'operation'), ''));
  names := json_build_object(
    'max_offset', 'the max_offset argument of vorquen_forward_geometry',
    'easting_without_prefix', 'the easting_without_prefix argument of vorquen_inverse_geometry',
    'zone', 'the zone argument of vorquen_inverse_geometry',
    'outside_area', 'the outside_area argument', 'datum', 'the SRID''s datum',
    'operation', 'operation');
END $$ LANGUAGE plpgsql;

DO $$
DECLARE
  r record;
  call record;
  words text;
  name text;
  run int := 0;
BEGIN
  FOR r IN SELECT c FROM refusal_cases LOOP
    SELECT * INTO call FROM pg_temp.sql_call(r.c);
    CONTINUE WHEN call.statement IS NULL;
    words := r.c->>'message';
    FOR name IN SELECT json_object_keys(call.names) LOOP
      words := replace(words, '{' || name || '}', call.names->>name);
    END LOOP;
    BEGIN
      EXECUTE call.statement;
      RAISE EXCEPTION 'no error from: %', call.statement;
    EXCEPTION WHEN OTHERS THEN
      -- The whole message, or a geometry's "point (X Y): " before it.
      IF SQLSTATE <> r.c->>'sqlstate'
         OR NOT (SQLERRM = words OR (SQLERRM LIKE 'point (%' AND right(SQLERRM, length(words) + 2) = ': ' || words)) THEN
        RAISE EXCEPTION '% gave % (%), expected % (%)', call.statement, SQLSTATE, SQLERRM,
          r.c->>'sqlstate', words;
      END IF;
    END;
    run := run + 1;
  END LOOP;
  ASSERT run >= 15, format('%s refusal cases run', run);
END $$;
