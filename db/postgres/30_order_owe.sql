-- p_GetOrderOweData (@Customer_ID, @GoodsTable, @DataTable, @OrderID, @OrderType): makes the
-- scratch table named by @DataTable with Goods_No, ColorID, Long and S1..Sn holding, per goods,
-- colour and length of the goods listed in @GoodsTable (one column Goods_No), the quantities the
-- order @OrderID still owes: its ordered quantities less those of every saved sorting bill of the
-- order, less every saved delivery made straight from the order (its OrderID names the order and it
-- follows no sorting bill of the order: a delivery after a sorting bill is already counted by that
-- bill). The order counts only when it is of customer @Customer_ID and of a type in @OrderType (a
-- list of quoted types, as 'A' or 'A','B'; a bare text is one type); a Null argument, or a blank
-- @OrderType, does not restrict. Each type goes back into the statement quoted afresh, so the
-- argument is data whatever it holds. "##" scratch names are the session's TEMP tables under the lower-case name, as the
-- adapter prints them; the comments give the names as written and the T-SQL types. Codes compare
-- without regard to case and trailing blanks (vr_same_text, vr_is_code).
CREATE OR REPLACE FUNCTION p_getorderowedata(customer_id text DEFAULT NULL, goodstable text DEFAULT NULL,
                                             datatable text DEFAULT NULL, orderid text DEFAULT NULL,
                                             ordertype text DEFAULT NULL)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  sizes integer;
  target text;
  goods text;
  sums text := '';
  ordered text := '';
  picked text := '';
  qualified text;
  listed text;
  types text[];
  typelist text := btrim(ordertype, ' ');
BEGIN
  IF goodstable IS NULL OR datatable IS NULL OR orderid IS NULL THEN
    RAISE EXCEPTION 'Procedure or function ''p_GetOrderOweData'' expects parameter ''%'', which was not supplied.',
      CASE WHEN goodstable IS NULL THEN '@GoodsTable' WHEN datatable IS NULL THEN '@DataTable' ELSE '@OrderID' END
      USING ERRCODE = 'T0201';
  END IF;
  IF goodstable COLLATE "C" !~ '^#{0,2}[A-Za-z_][A-Za-z0-9_]*$' OR datatable COLLATE "C" !~ '^#{0,2}[A-Za-z_][A-Za-z0-9_]*$' THEN
    RAISE EXCEPTION 'p_GetOrderOweData: ''%'' is not a table name.',
      CASE WHEN goodstable COLLATE "C" !~ '^#{0,2}[A-Za-z_][A-Za-z0-9_]*$' THEN goodstable ELSE datatable END
      USING ERRCODE = 'T0005';
  END IF;
  qualified := format('(SELECT rtrim(o.orderid) FROM orders o WHERE vr_is_code(o.orderid, %L)', orderid);
  IF customer_id IS NOT NULL THEN
    qualified := qualified || format(' AND vr_same_text(coalesce(o.customer_id, %L), %L)', '', btrim(customer_id, ' '));
  END IF;
  IF typelist <> '' THEN
    IF left(typelist, 1) <> '''' THEN
      types := ARRAY[typelist];
    ELSIF typelist ~ '^''([^'']|'''')*''( *, *''([^'']|'''')*'')*$' THEN
      SELECT array_agg(replace(m[1], '''''', '''')) INTO types
        FROM regexp_matches(typelist, '''((?:[^'']|'''')*)''', 'g') AS m;
    ELSE
      RAISE EXCEPTION 'p_GetOrderOweData: @OrderType ''%'' is not a list of quoted order types.', typelist
        USING ERRCODE = 'T0005';
    END IF;
    qualified := qualified || format(' AND rtrim(o.type) COLLATE "tsql" IN (SELECT rtrim(t) FROM unnest(%L::text[]) AS t)',
                                     types);
  END IF;
  qualified := qualified || ')';
  target := lower(datatable);
  goods := lower(goodstable);
  SELECT btrim(o.data)::integer INTO sizes FROM sysoption AS o WHERE rtrim(o.name) = 'SizeCount' COLLATE "tsql";
  FOR k IN 1..coalesce(sizes, 0) LOOP
    sums := sums || format(', sum(s%s)::integer AS s%s', k, k);
    ordered := ordered || format(', coalesce(c.s%s, 0) AS s%s', k, k);
    picked := picked || format(', -coalesce(c.s%s, 0) AS s%s', k, k);
  END LOOP;
  listed := format(' AND rtrim(b.goods_no) COLLATE "tsql" IN (SELECT rtrim(g.goods_no) FROM %I g)', goods);
  EXECUTE format(
    'CREATE TEMP TABLE %I AS SELECT goods_no, colorid, long%s FROM ('
    ' SELECT rtrim(b.goods_no) AS goods_no, rtrim(c.colorid) AS colorid, rtrim(c.long) AS long%s'
    ' FROM orders a JOIN ordergoods b ON vr_same_text(a.orderid, b.orderid)'
    ' JOIN orderdetail c ON vr_same_text(b.ordergoodsid, c.ordergoodsid)'
    ' WHERE rtrim(a.orderid) COLLATE "tsql" IN %s%s'
    ' UNION ALL SELECT rtrim(b.goods_no), rtrim(c.colorid), rtrim(c.long)%s'
    ' FROM sorting a JOIN sortinggoods b ON vr_same_text(a.sortingid, b.sortingid)'
    ' JOIN sortingdetail c ON vr_same_text(b.sortinggoodsid, c.sortinggoodsid)'
    ' WHERE rtrim(a.orderid) COLLATE "tsql" IN %s%s'
    ' UNION ALL SELECT rtrim(b.goods_no), rtrim(c.colorid), rtrim(c.long)%s'
    ' FROM delivery a JOIN deliverygoods b ON vr_same_text(a.deliveryid, b.deliveryid)'
    ' JOIN deliverydetail c ON vr_same_text(b.deliverygoodsid, c.deliverygoodsid)'
    ' WHERE rtrim(a.orderid) COLLATE "tsql" IN %s%s'
    ' AND NOT EXISTS (SELECT 1 FROM sorting s WHERE vr_same_text(s.sortingid, a.sortingid)'
    ' AND vr_same_text(s.orderid, a.orderid))'
    ') x GROUP BY goods_no, colorid, long',
    target, sums, ordered, qualified, listed, picked, qualified, listed, picked, qualified, listed);
  EXECUTE format('COMMENT ON TABLE %I IS %L', target, datatable);
  EXECUTE format('COMMENT ON COLUMN %I.goods_no IS %L', target, E'Goods_No\tVARCHAR(20)');
  EXECUTE format('COMMENT ON COLUMN %I.colorid IS %L', target, E'ColorID\tVARCHAR(10)');
  EXECUTE format('COMMENT ON COLUMN %I.long IS %L', target, E'Long\tVARCHAR(10)');
  FOR k IN 1..coalesce(sizes, 0) LOOP
    EXECUTE format('COMMENT ON COLUMN %I.s%s IS %L', target, k, format(E'S%s\tINT', k));
  END LOOP;
END $$;
