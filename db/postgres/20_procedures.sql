-- The procedures of the reference database, as PL/pgSQL functions. Names and parameter names are
-- the T-SQL ones in lower case; the connection calls them by parameter name ("@SizeCount" is
-- sizecount) and copies the INOUT parameters back to the caller. Options live in SysOption
-- (Name VARCHAR(50) NOT NULL PRIMARY KEY, Data VARCHAR(255) NULL); names compare as the server's
-- default collation does, without case and trailing blanks.

-- Codes compare as the adapter compares text: without regard to case (the collation "tsql") and to
-- trailing blanks. vr_same_text compares two values; vr_is_code looks a column up by a code, first
-- as the range from the code to the code followed by '!' (the code followed by blanks sorts within
-- it), which the column's index serves, then exactly. Both are single SQL expressions, which
-- PostgreSQL writes into the calling statement, so the planner sees the column itself.
CREATE OR REPLACE FUNCTION vr_same_text(a text, b text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$
  SELECT rtrim(a) = rtrim(b) COLLATE "tsql"
$$;

CREATE OR REPLACE FUNCTION vr_is_code(col text, code text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$
  SELECT col >= rtrim(code) COLLATE "tsql" AND col < rtrim(code) || '!' COLLATE "tsql" AND rtrim(col) = rtrim(code) COLLATE "tsql"
$$;

-- @SizeCount: the number of size columns, the integer kept under SysOption 'SizeCount'.
-- @Posted is accepted for the callers' sake; every bill kind has the same columns here.
CREATE OR REPLACE FUNCTION getsizecount(INOUT sizecount smallint DEFAULT NULL, posted integer DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  stored text;
BEGIN
  SELECT o.data INTO stored FROM sysoption AS o WHERE rtrim(o.name) = 'SizeCount' COLLATE "tsql";
  IF NOT FOUND THEN
    RAISE EXCEPTION 'The size count is not set: SysOption has no row ''SizeCount''.' USING ERRCODE = 'TVENG';
  END IF;
  IF coalesce(btrim(stored), '') COLLATE "C" !~ '^[0-9]{1,5}$' OR btrim(stored)::integer > 32767 THEN
    RAISE EXCEPTION 'The size count in SysOption is not a number of size columns: ''%''.', stored USING ERRCODE = 'TVENG';
  END IF;
  sizecount := btrim(stored)::smallint;
END $$;

-- Drops the named table when it exists, a temporary one first (as names resolve); a missing table
-- is no error. Only table names as hosts write them are accepted: an identifier, optionally after
-- # or ##, in brackets, or after the owner dbo.
CREATE OR REPLACE FUNCTION p_droptable(tablename text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  bare text := tablename COLLATE "C";
BEGIN
  IF tablename IS NULL THEN
    RAISE EXCEPTION 'Procedure or function ''p_DropTable'' expects parameter ''@TableName'', which was not supplied.'
      USING ERRCODE = 'T0201';
  END IF;
  bare := regexp_replace(bare, '^(dbo|\[dbo\])\.', '', 'i');
  IF bare ~ '^\[.*\]$' THEN
    bare := substr(bare, 2, length(bare) - 2);
  END IF;
  IF bare !~ '^#{0,2}([A-Za-z_]|[^\x01-\x7f])([A-Za-z0-9_]|[^\x01-\x7f])*$' THEN
    RAISE EXCEPTION 'p_DropTable: ''%'' is not a table name.', tablename USING ERRCODE = 'T0005';
  END IF;
  EXECUTE format('DROP TABLE IF EXISTS %I', translate(bare, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz'));
END $$;

-- @IsSet 1 writes @Data under @Name; 0 reads the option into @Data ('' when it is missing).
CREATE OR REPLACE FUNCTION p_setandget_options(isset integer DEFAULT NULL, name text DEFAULT NULL,
                                               INOUT data text DEFAULT NULL)
LANGUAGE plpgsql AS $$
#variable_conflict use_column
DECLARE
  wanted text := p_setandget_options.name;
  given text := p_setandget_options.data;
BEGIN
  IF isset IS NULL OR wanted IS NULL THEN
    RAISE EXCEPTION 'Procedure or function ''p_SetAndGet_Options'' expects parameter ''%'', which was not supplied.',
      CASE WHEN isset IS NULL THEN '@IsSet' ELSE '@Name' END USING ERRCODE = 'T0201';
  END IF;
  IF isset = 1 THEN
    IF length(wanted) > 50 OR length(given) > 255 THEN
      RAISE EXCEPTION 'String or binary data would be truncated.' USING ERRCODE = 'T8152';
    END IF;
    UPDATE sysoption AS o SET data = given WHERE rtrim(o.name) = rtrim(wanted) COLLATE "tsql";
    IF NOT FOUND THEN
      INSERT INTO sysoption (name, data) VALUES (wanted, given);
    END IF;
  ELSIF isset = 0 THEN
    data := coalesce((SELECT o.data FROM sysoption AS o WHERE rtrim(o.name) = rtrim(wanted) COLLATE "tsql" LIMIT 1), '');
  ELSE
    RAISE EXCEPTION 'p_SetAndGet_Options: @IsSet must be 1 (write) or 0 (read).' USING ERRCODE = 'T0005';
  END IF;
END $$;

-- SQL Server's application lock, as the component takes it before it reads the greatest code of a
-- table and prefix: exclusive, owned by the transaction, so another session asking for the same
-- resource waits until this transaction ends. Here a transaction advisory lock on a 64-bit hash of
-- the resource name (a collision of two names only makes them wait for each other).
CREATE OR REPLACE FUNCTION sp_getapplock(resource text DEFAULT NULL, lockmode text DEFAULT NULL,
                                         lockowner text DEFAULT 'Transaction', locktimeout integer DEFAULT NULL,
                                         dbprincipal text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF resource IS NULL OR lockmode IS NULL THEN
    RAISE EXCEPTION 'Procedure or function ''sp_getapplock'' expects parameter ''%'', which was not supplied.',
      CASE WHEN resource IS NULL THEN '@Resource' ELSE '@LockMode' END USING ERRCODE = 'T0201';
  END IF;
  IF lower(lockmode) <> 'exclusive' OR lower(coalesce(lockowner, 'Transaction')) <> 'transaction' THEN
    RAISE EXCEPTION 'sp_getapplock: only exclusive locks owned by the transaction are kept here.' USING ERRCODE = 'TVENG';
  END IF;
  PERFORM pg_advisory_xact_lock(hashtextextended(resource, 0));
END $$;
