-- The T-SQL functions sites' own scripts use beyond the component's, as the PostgreSQL printer
-- spells them: DATEADD and DATEDIFF by date part, CHAR, CONVERT's styles for dates, MONEY and
-- FLOAT, text read as a date by a style, and the server's refusal of a number too long for its
-- text type. The rules are the server's, as the SQLite functions run them (src/tsql/dates.cpp,
-- src/tsql/conversions.cpp). Errors carry the server's number in their SQLSTATE ("T" and four digits).

-- A time as DATETIME stores it: at the nearest tick of 1/300 of a second, a tie going up, shown to
-- the millisecond (.000, .003 or .007 of each hundredth). The carry may reach the next day.
CREATE OR REPLACE FUNCTION tsql_datetime_tick(d timestamp)
RETURNS timestamp(3) LANGUAGE sql IMMUTABLE AS $$
  SELECT date_trunc('second', d)
         + (round(floor(extract(microseconds FROM d - date_trunc('second', d)) * 0.0003 + 0.5) * 10 / 3.0))::double precision
           * interval '1 millisecond'
$$;

-- DATEADD(part, number, date): the number cut toward zero; a month, quarter or year added to the
-- 31st lands on the last day of a shorter month. Counted from the date's tick; milliseconds are
-- added to the tick's exact time and the result stored at the nearest tick. A result outside
-- DATETIME's years is error 517.
CREATE OR REPLACE FUNCTION tsql_dateadd(part text, n numeric, d timestamp)
RETURNS timestamp(3) LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  k bigint;
  base timestamp;
  tick bigint;  -- ticks from the start of base's second
  whole bigint;
  r timestamp;
BEGIN
  IF n IS NULL OR d IS NULL THEN
    RETURN NULL;
  END IF;
  k := trunc(n);
  IF k NOT BETWEEN -2147483648 AND 2147483647 THEN
    RAISE EXCEPTION 'Arithmetic overflow error converting expression to data type int.' USING ERRCODE = 'T8115';
  END IF;
  base := tsql_datetime_tick(d);
  IF part = 'millisecond' THEN
    tick := floor((extract(milliseconds FROM base - date_trunc('second', base)) * 3 + 5) / 10) + floor((k * 3 + 5) / 10.0);
    whole := floor(tick / 300.0);
    r := date_trunc('second', base) + make_interval(secs => whole)
         + ((tick - whole * 300) * 10 + 1) / 3 * interval '1 millisecond';
  ELSE
  BEGIN
    r := base + CASE part
      WHEN 'year' THEN make_interval(months => (k * 12)::integer)
      WHEN 'quarter' THEN make_interval(months => (k * 3)::integer)
      WHEN 'month' THEN make_interval(months => k::integer)
      WHEN 'week' THEN make_interval(days => (k * 7)::integer)
      WHEN 'hour' THEN make_interval(hours => k::integer)
      WHEN 'minute' THEN make_interval(mins => k::integer)
      WHEN 'second' THEN make_interval(secs => k)
      ELSE make_interval(days => k::integer) END;
  EXCEPTION WHEN numeric_value_out_of_range OR datetime_field_overflow OR interval_field_overflow THEN
    r := NULL;
  END;
  END IF;
  IF r IS NULL OR r < '1753-01-01' OR r >= '10000-01-01' THEN
    RAISE EXCEPTION 'Adding a value to a ''datetime'' column caused an overflow.' USING ERRCODE = 'T0517';
  END IF;
  RETURN r;
END $$;

-- DATEDIFF(part, start, end): the part's boundaries crossed (weeks begin on Sunday); more than an
-- INT holds is error 535.
CREATE OR REPLACE FUNCTION tsql_datediff(part text, a timestamp, b timestamp)
RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  n numeric;
BEGIN
  IF a IS NULL OR b IS NULL THEN
    RETURN NULL;
  END IF;
  n := CASE part
    WHEN 'year' THEN extract(year FROM b) - extract(year FROM a)
    WHEN 'quarter' THEN (extract(year FROM b) * 4 + extract(quarter FROM b)) - (extract(year FROM a) * 4 + extract(quarter FROM a))
    WHEN 'month' THEN (extract(year FROM b) * 12 + extract(month FROM b)) - (extract(year FROM a) * 12 + extract(month FROM a))
    WHEN 'week' THEN floor((b::date - date '1970-01-04') / 7.0) - floor((a::date - date '1970-01-04') / 7.0)
    WHEN 'hour' THEN floor(extract(epoch FROM b) / 3600) - floor(extract(epoch FROM a) / 3600)
    WHEN 'minute' THEN floor(extract(epoch FROM b) / 60) - floor(extract(epoch FROM a) / 60)
    WHEN 'second' THEN floor(extract(epoch FROM b)) - floor(extract(epoch FROM a))
    WHEN 'millisecond' THEN round(extract(epoch FROM b) * 1000) - round(extract(epoch FROM a) * 1000)
    ELSE b::date - a::date END;
  IF n NOT BETWEEN -2147483648 AND 2147483647 THEN
    RAISE EXCEPTION 'The datediff function resulted in an overflow. The number of dateparts separating two date/time instances is too large. Try to use datediff with a less precise datepart.'
      USING ERRCODE = 'T0535';
  END IF;
  RETURN n;
END $$;

-- CHAR(code): the character of an ASCII code; NULL outside 1 to 127.
CREATE OR REPLACE FUNCTION tsql_char(code numeric)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN trunc(code) BETWEEN 1 AND 127 THEN chr(trunc(code)::integer) END
$$;

-- The server's error for a CONVERT style it does not know for the conversion (281), raised where a
-- style read per row reaches one; a constant style is checked before the statement is sent.
CREATE OR REPLACE FUNCTION tsql_style_error(style integer, conversion text)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  RAISE EXCEPTION '% is not a valid style number when converting %.', style, conversion USING ERRCODE = 'T0281';
END $$;

-- CONVERT(VARCHAR, date, style); NULL for the NULL style.
CREATE OR REPLACE FUNCTION tsql_date_text(d timestamp, style integer)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN style IS NULL THEN NULL
    WHEN style IN (0, 100) THEN to_char(d, 'Mon ') || lpad(extract(day FROM d)::integer::text, 2) || to_char(d, ' YYYY ')
                                || lpad(to_char(d, 'FMHH12'), 2) || to_char(d, ':MIAM')
    WHEN style IN (9, 109) THEN to_char(d, 'Mon ') || lpad(extract(day FROM d)::integer::text, 2) || to_char(d, ' YYYY ')
                                || lpad(to_char(d, 'FMHH12'), 2) || to_char(d, ':MI:SS:MSAM')
    WHEN style = 1 THEN to_char(d, 'MM/DD/YY')      WHEN style = 101 THEN to_char(d, 'MM/DD/YYYY')
    WHEN style = 2 THEN to_char(d, 'YY.MM.DD')      WHEN style = 102 THEN to_char(d, 'YYYY.MM.DD')
    WHEN style = 3 THEN to_char(d, 'DD/MM/YY')      WHEN style = 103 THEN to_char(d, 'DD/MM/YYYY')
    WHEN style = 4 THEN to_char(d, 'DD.MM.YY')      WHEN style = 104 THEN to_char(d, 'DD.MM.YYYY')
    WHEN style = 5 THEN to_char(d, 'DD-MM-YY')      WHEN style = 105 THEN to_char(d, 'DD-MM-YYYY')
    WHEN style = 6 THEN to_char(d, 'DD Mon YY')     WHEN style = 106 THEN to_char(d, 'DD Mon YYYY')
    WHEN style = 7 THEN to_char(d, 'Mon DD, YY')    WHEN style = 107 THEN to_char(d, 'Mon DD, YYYY')
    WHEN style IN (8, 108, 24) THEN to_char(d, 'HH24:MI:SS')
    WHEN style = 10 THEN to_char(d, 'MM-DD-YY')     WHEN style = 110 THEN to_char(d, 'MM-DD-YYYY')
    WHEN style = 11 THEN to_char(d, 'YY/MM/DD')     WHEN style = 111 THEN to_char(d, 'YYYY/MM/DD')
    WHEN style = 12 THEN to_char(d, 'YYMMDD')       WHEN style = 112 THEN to_char(d, 'YYYYMMDD')
    WHEN style IN (13, 113) THEN to_char(d, 'DD Mon YYYY HH24:MI:SS:MS')
    WHEN style IN (14, 114) THEN to_char(d, 'HH24:MI:SS:MS')
    WHEN style IN (20, 120) THEN to_char(d, 'YYYY-MM-DD HH24:MI:SS')
    WHEN style IN (21, 121, 25) THEN to_char(d, 'YYYY-MM-DD HH24:MI:SS.MS')
    WHEN style = 23 THEN to_char(d, 'YYYY-MM-DD')
    WHEN style = 126 THEN to_char(d, 'YYYY-MM-DD"T"HH24:MI:SS') || CASE WHEN to_char(d, 'MS') <> '000' THEN to_char(d, '.MS') ELSE '' END
    ELSE tsql_style_error(style, 'from datetime to a character string')
  END
$$;

-- CONVERT(VARCHAR, money, style): 0 two decimals, 1 with commas every three digits, 2 and 126 four
-- decimals; NULL for the NULL style.
CREATE OR REPLACE FUNCTION tsql_money_text(x numeric, style integer)
RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE
    WHEN style IS NULL THEN NULL
    WHEN style = 0 THEN round(x, 2)::text
    WHEN style = 1 THEN regexp_replace(round(x, 2)::text, '(\d)(?=(\d{3})+\.)', '\1,', 'g')
    WHEN style IN (2, 126) THEN round(x, 4)::text
    ELSE tsql_style_error(style, 'from money to a character string') END
$$;

-- CONVERT(VARCHAR, float, style): 0 at most six significant digits, in scientific notation outside
-- 1e-4 to 1e6; 1 always 8 digits and 2 always 16, in scientific notation. The exponent has three digits.
CREATE OR REPLACE FUNCTION tsql_float_text(x double precision, style integer)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  e text;
  exponent integer;
  fixed text;
BEGIN
  IF x IS NULL OR style IS NULL THEN
    RETURN NULL;
  END IF;
  IF style NOT IN (0, 1, 2, 126) THEN
    PERFORM tsql_style_error(style, 'from float to a character string');
  END IF;
  IF style = 0 THEN
    IF x = 0 THEN
      RETURN '0';
    END IF;
    e := btrim(to_char(x, '9.99999EEEE'));
    exponent := split_part(e, 'e', 2)::integer;
    IF exponent BETWEEN -4 AND 5 THEN
      fixed := round(x::numeric, 5 - exponent)::text;
      IF position('.' IN fixed) > 0 THEN
        fixed := rtrim(rtrim(fixed, '0'), '.');
      END IF;
      RETURN fixed;
    END IF;
    e := regexp_replace(e, '\.?0+e', 'e');
  ELSE
    e := btrim(to_char(x, '9.' || repeat('9', CASE style WHEN 1 THEN 7 ELSE 15 END) || 'EEEE'));
  END IF;
  RETURN regexp_replace(e, 'e([-+])(\d\d)$', 'e\10\2');
END $$;

-- The text of a number where it goes into a text type of `len` characters: an integer that does
-- not fit becomes "*" in CHAR and VARCHAR; anything else that does not fit is an overflow.
CREATE OR REPLACE FUNCTION tsql_fit_number(shown text, len integer, kind text, is_unicode boolean)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF shown IS NULL OR len IS NULL OR length(shown) <= len THEN
    RETURN shown;
  END IF;
  IF kind = 'integer' AND NOT is_unicode THEN
    RETURN '*';
  END IF;
  RAISE EXCEPTION 'Arithmetic overflow error converting % to data type %.',
    CASE kind WHEN 'decimal' THEN 'numeric' WHEN 'float' THEN 'float' ELSE 'expression' END,
    CASE WHEN is_unicode THEN 'nvarchar' ELSE 'varchar' END
    USING ERRCODE = 'T8115';
END $$;

-- CONVERT(DATETIME, text, style) and CONVERT(DATE, text, style), read alike: 'dd/mm/yyyy' and its
-- kin in the style's order of day, month and year (month first without a style), two-digit years
-- from 50 in the 1900s, hh:mi:ss:mmm with milliseconds counted and a time alone on 1900-01-01;
-- PostgreSQL reads the rest. A fraction of a second may have `fraction_digits` digits (DATETIME
-- takes three, DATE seven); the time is kept to the millisecond as written. Text that is no date is
-- error 241, an impossible date 242, a style that is no date style 281; the NULL style gives NULL.
CREATE OR REPLACE FUNCTION tsql_read_date(s text, style integer, fraction_digits integer)
RETURNS timestamp(3) LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  parts text[];
  day_order text := CASE WHEN style IN (3, 103, 4, 104, 5, 105, 6, 106, 13, 113) THEN 'dmy'
                         WHEN style IN (2, 102, 11, 111, 12, 112, 20, 120, 21, 121, 23, 126) THEN 'ymd'
                         WHEN style IN (0, 100, 1, 101, 7, 107, 8, 108, 9, 109, 10, 110, 14, 114, 22, 24, 25) THEN 'mdy' END;
  t text COLLATE "C";  -- regular expressions refuse the caseless collation
  y text;
  r timestamp(3);
BEGIN
  IF s IS NULL OR style IS NULL THEN
    RETURN NULL;
  END IF;
  IF day_order IS NULL THEN
    PERFORM tsql_style_error(style, 'to datetime');
  END IF;
  t := btrim(s);
  -- hh:mi:ss:mmm counts milliseconds; a time alone is on 1900-01-01.
  parts := regexp_match(t, '^(.*\d:\d{1,2}:\d{1,2}):(\d{1,3})(\s*[AaPp][Mm])?$');
  IF parts IS NOT NULL THEN
    t := parts[1] || '.' || lpad(parts[2], 3, '0') || coalesce(parts[3], '');
  END IF;
  IF t ~ ('\d:\d{1,2}\.\d{' || (fraction_digits + 1) || ',}') THEN
    RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string.' USING ERRCODE = 'T0241';
  END IF;
  IF t ~ '^\d{1,2}:' THEN
    t := '1900-01-01 ' || t;
  END IF;
  parts := regexp_match(t, '^(\d{1,2})([-/.])(\d{1,2})\2(\d{4}|\d{1,2})(\s.*)?$');
  IF parts IS NOT NULL THEN
    IF day_order = 'ymd' AND length(parts[4]) > 2 THEN  -- yy/mm/dd has no four-digit day
      RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string.' USING ERRCODE = 'T0241';
    END IF;
    IF day_order = 'ymd' THEN
      y := parts[1];
      parts[1] := parts[4];
      parts[4] := y;
    END IF;
    y := CASE WHEN length(parts[4]) = 4 THEN parts[4]
              WHEN parts[4]::integer < 50 THEN (2000 + parts[4]::integer)::text
              ELSE (1900 + parts[4]::integer)::text END;
    t := y || '-' || CASE WHEN day_order IN ('dmy', 'ymd') THEN parts[3] || '-' || parts[1] ELSE parts[1] || '-' || parts[3] END
         || coalesce(parts[5], '');
  END IF;
  BEGIN
    r := date_trunc('milliseconds', t::timestamp);  -- further digits (of a DATE's time) dropped
  EXCEPTION WHEN datetime_field_overflow THEN
    RAISE EXCEPTION 'The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.' USING ERRCODE = 'T0242';
  WHEN OTHERS THEN
    RAISE EXCEPTION 'Conversion failed when converting date and/or time from character string.' USING ERRCODE = 'T0241';
  END;
  IF r < '1753-01-01' THEN
    RAISE EXCEPTION 'The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.' USING ERRCODE = 'T0242';
  END IF;
  RETURN r;
END $$;

-- CONVERT(DATETIME, text, style): the time at DATETIME's tick, whose carry may leave its years (242).
CREATE OR REPLACE FUNCTION tsql_datetime(s text, style integer)
RETURNS timestamp(3) LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  r timestamp(3) := tsql_datetime_tick(tsql_read_date(s, style, 3));
BEGIN
  IF r >= '10000-01-01' THEN
    RAISE EXCEPTION 'The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.' USING ERRCODE = 'T0242';
  END IF;
  RETURN r;
END $$;

-- CONVERT(DATE, text, style): the day as written ('2024-01-05 23:59:59.999' is the 5th, which
-- DATETIME's tick would carry into the 6th).
CREATE OR REPLACE FUNCTION tsql_date(s text, style integer)
RETURNS date LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(tsql_read_date(s, style, 7) AS date)
$$;

-- A text constant that cannot convert to the type of `typed` (a NULL of that type): the server's
-- error, raised only when a row reaches it. VOLATILE, so that the planner does not run it while
-- it folds constants, as it would run a cast: a CASE branch that is never taken must not fail.
CREATE OR REPLACE FUNCTION tsql_conversion_error(typed anyelement, state text, message text)
RETURNS anyelement LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RAISE EXCEPTION USING ERRCODE = state, MESSAGE = message;
END $$;
