-- p_GetOrderOweData (@Customer_ID, @GoodsTable, @DataTable, @OrderID, @OrderType): makes the
-- scratch table named by @DataTable with Goods_No, ColorID, Long and S1..Sn holding, per goods,
-- colour and length of the goods listed in @GoodsTable (one column Goods_No), the quantities the
-- order @OrderID still owes: its ordered quantities less those of every saved sorting bill of the
-- order. Customer and order type are accepted for the callers' sake: the order id alone names the
-- order here. "##" scratch names are the session's TEMP tables under the lower-case name, as the
-- adapter prints them; the comments give the names as written and the T-SQL types.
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
  target := lower(datatable);
  goods := lower(goodstable);
  SELECT btrim(o.data)::integer INTO sizes FROM sysoption AS o WHERE rtrim(o.name) = 'SizeCount' COLLATE "tsql";
  FOR k IN 1..coalesce(sizes, 0) LOOP
    sums := sums || format(', sum(s%s)::integer AS s%s', k, k);
    ordered := ordered || format(', coalesce(c.s%s, 0) AS s%s', k, k);
    picked := picked || format(', -coalesce(c.s%s, 0) AS s%s', k, k);
  END LOOP;
  EXECUTE format(
    'CREATE TEMP TABLE %I AS SELECT goods_no, colorid, long%s FROM ('
    ' SELECT b.goods_no, c.colorid, c.long%s FROM orders a JOIN ordergoods b ON a.orderid = b.orderid'
    ' JOIN orderdetail c ON b.ordergoodsid = c.ordergoodsid'
    ' WHERE a.orderid = %L AND b.goods_no IN (SELECT g.goods_no FROM %I g)'
    ' UNION ALL SELECT b.goods_no, c.colorid, c.long%s FROM sorting a JOIN sortinggoods b ON a.sortingid = b.sortingid'
    ' JOIN sortingdetail c ON b.sortinggoodsid = c.sortinggoodsid'
    ' WHERE a.orderid = %L AND b.goods_no IN (SELECT g.goods_no FROM %I g)'
    ') x GROUP BY goods_no, colorid, long',
    target, sums, ordered, orderid, goods, picked, orderid, goods);
  EXECUTE format('COMMENT ON TABLE %I IS %L', target, datatable);
  EXECUTE format('COMMENT ON COLUMN %I.goods_no IS %L', target, E'Goods_No\tVARCHAR(20)');
  EXECUTE format('COMMENT ON COLUMN %I.colorid IS %L', target, E'ColorID\tVARCHAR(10)');
  EXECUTE format('COMMENT ON COLUMN %I.long IS %L', target, E'Long\tVARCHAR(10)');
  FOR k IN 1..coalesce(sizes, 0) LOOP
    EXECUTE format('COMMENT ON COLUMN %I.s%s IS %L', target, k, format(E'S%s\tINT', k));
  END LOOP;
END $$;
